// A test whose game data comes from a folder of its own (or the demo's): the resource layers read
// only that folder while the test runs, and the folder and every cache are gone after it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"

namespace brennic::test {

class DataFolderTest : public ::testing::Test {
protected:
    void TearDown() override {
        ResourceManager::clear();
        reset_file_cache();
        if (!root_.empty()) std::filesystem::remove_all(root_);
    }
    // Reads data from that folder only, with nothing cached from before.
    void use_root(const std::string& root) {
        ResourceManager::clear();
        reset_file_cache();
        resource_layers().set_folders({root});
    }
    void write(const std::string& path, const std::string& text) {
        const std::filesystem::path p = root_ / path;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    // Made by the test, removed after it; empty for a folder the test does not own.
    std::filesystem::path root_;
};

}  // namespace brennic::test
