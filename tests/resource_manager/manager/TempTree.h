// A scratch folder for one test, with helpers to write files and a pack into it; the file
// layer is reset around each test so no state leaks between them.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "resource_manager/PackFile.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"

namespace brennic::test {

class TempTree {
public:
    TempTree() {
        static int counter = 0;
        root_ = std::filesystem::temp_directory_path() /
                ("quill_res_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        std::filesystem::create_directories(root_);
    }
    ~TempTree() { std::system(("rm -rf '" + root_.string() + "'").c_str()); }

    std::string path(const std::string& rel = "") const { return (root_ / rel).string(); }
    // A folder prefix as the data roots hold it: with its trailing separator.
    std::string prefix(const std::string& rel) const {
        std::filesystem::create_directories(root_ / rel);
        return (root_ / rel).string() + "/";
    }

    void write(const std::string& rel, const std::string& bytes) const {
        const auto p = root_ / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }

    // Writes a pack with Python's struct module, a writer independent of the reader.
    void write_pack(const std::string& rel, const std::vector<std::pair<std::string, std::string>>& entries) const {
        const auto script = root_ / "pack_writer.py";
        std::ofstream(script) << "import struct,sys\n"
                                 "args=sys.argv[2:]\n"
                                 "pairs=[(args[i].encode(),open(args[i+1],'rb').read()) for i in range(0,len(args),2)]\n"
                                 "with open(sys.argv[1],'wb') as o:\n"
                                 "    o.write(struct.pack('<i',len(pairs)))\n"
                                 "    for p,d in pairs: o.write(struct.pack('<h',len(p))+p+struct.pack('<i',len(d)))\n"
                                 "    for p,d in pairs: o.write(d)\n";
        std::string cmd = "/usr/bin/python3 '" + script.string() + "' '" + path(rel) + "'";
        int n = 0;
        for (const auto& [name, bytes] : entries) {
            const std::string content = "pack_content_" + std::to_string(n++);
            write(content, bytes);
            cmd += " '" + name + "' '" + path(content) + "'";
        }
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }

    // Packs every file below folder with the project's independent pack writer.
    void write_pack_dir(const std::string& rel, const std::string& folder) const {
        const char* src = std::getenv("QUILL_SOURCE_DIR");
        const std::string tool = std::string(src ? src : QUILL_SOURCE_DIR) + "/tests/tools/write_pack.py";
        std::filesystem::create_directories((root_ / rel).parent_path());
        const std::string cmd = "/usr/bin/python3 '" + tool + "' '" + path(rel) + "' --dir '" + path(folder) + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }

private:
    std::filesystem::path root_;
};

// Resets the file layer and the resource cache before and after each test.
class ResourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_file_cache();
        ResourceManager::clear();
    }
    void TearDown() override {
        reset_file_cache();
        ResourceManager::clear();
    }
    // Data root D and mod folders, as the command line would give them.
    void use_roots(const std::vector<std::string>& roots) {
        for (const auto& r : roots)
            resource_layers().add_folder(r);
    }
    void open_pack(const std::string& path) { ASSERT_TRUE(resource_pack().open(path)); }

    TempTree tree;
};

}  // namespace brennic::test
