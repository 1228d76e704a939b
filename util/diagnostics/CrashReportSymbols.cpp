// Symbol lookup for crash reports: dladdr for the module, then the module's ELF symbol table read
// through bounds-checked reads of the file. A module file that is missing, truncated or not ELF
// only costs its frames their names.
#include "util/diagnostics/CrashReportSymbols.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace brennic {
namespace {

// A symbol table larger than this is not read: a report must not exhaust a crashing process.
constexpr uint64_t kMaxTableBytes = uint64_t{256} << 20;

// Owns one descriptor for its lifetime. The size is measured once at opening, and a file that
// cannot be opened or measured has size 0, so a read of one byte or more from it fails.
class FileReader {
public:
    explicit FileReader(const char* path) : fd_(::open(path, O_RDONLY | O_CLOEXEC)) {
        if (fd_ >= 0) {
            const off_t end = ::lseek(fd_, 0, SEEK_END);
            size_ = end > 0 ? static_cast<uint64_t>(end) : 0;
        }
    }
    ~FileReader() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor twice.
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    bool ok() const { return fd_ >= 0; }
    uint64_t size() const { return size_; }
    // Reads exactly `size` bytes at `offset`, or fails when they do not all lie in the file.
    bool read(uint64_t offset, void* out, uint64_t size) const {
        // Subtracting after the first test keeps the check free of wrap-around, which offset +
        // size could suffer with offsets taken from a damaged file. In a file of 100 bytes, a read
        // of 20 at offset 90 fails because 20 > 100 - 90.
        if (offset > size_ || size > size_ - offset) return false;
        auto* dst = static_cast<char*>(out);
        while (size > 0) {
            const ssize_t n = ::pread(fd_, dst, size, static_cast<off_t>(offset));
            // Zero means the file ended early, for instance because it shrank after its size was
            // taken; without this exit the loop would not end.
            if (n <= 0) return false;
            dst += n;
            offset += static_cast<uint64_t>(n);
            size -= static_cast<uint64_t>(n);
        }
        return true;
    }

private:
    int fd_ = -1;
    uint64_t size_ = 0;
};

// Works straight in out and may leave it half filled on failure; read_elf_function_symbols clears
// it around the call. Load addresses come from the program headers, names from the section
// headers, so a file without section headers fails here.
bool read_elf_function_symbols_into(const char* path, ElfFunctionSymbols& out) {
    FileReader file(path);
    if (!file.ok()) return false;
    Elf64_Ehdr eh;
    if (!file.read(0, &eh, sizeof eh)) return false;
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64 ||
        eh.e_ident[EI_DATA] != ELFDATA2LSB)
        return false;

    if (eh.e_phentsize == sizeof(Elf64_Phdr)) {
        bool any = false;
        for (uint16_t i = 0; i < eh.e_phnum; ++i) {
            Elf64_Phdr ph;
            const uint64_t at = uint64_t{i} * sizeof ph;
            if (eh.e_phoff > UINT64_MAX - at || !file.read(eh.e_phoff + at, &ph, sizeof ph)) return false;
            if (ph.p_type != PT_LOAD) continue;
            // Segments need not start on a page boundary, but they are mapped by whole pages: a
            // p_vaddr of 0x400040 gives 0x400000, which is what the module's base address
            // corresponds to.
            const uint64_t page_start = ph.p_vaddr & ~(uint64_t{0xFFF});
            out.min_load_vaddr = any ? std::min(out.min_load_vaddr, page_start) : page_start;
            any = true;
        }
    }

    if (eh.e_shentsize != sizeof(Elf64_Shdr) || eh.e_shnum == 0) return false;
    std::vector<Elf64_Shdr> sections(eh.e_shnum);
    if (!file.read(eh.e_shoff, sections.data(), sections.size() * sizeof(Elf64_Shdr))) return false;

    // The full table when the file still has it, else the exported one.
    const Elf64_Shdr* table = nullptr;
    // The outer loop sets the preference: the exported table is looked for only when no section is
    // a full one.
    for (uint32_t want : {uint32_t{SHT_SYMTAB}, uint32_t{SHT_DYNSYM}}) {
        for (const Elf64_Shdr& s : sections)
            if (s.sh_type == want) table = &s;
        if (table) break;
    }
    // For a symbol table, sh_link is the index of the section holding its names, so it must be in
    // range before it is used as one.
    if (!table || table->sh_entsize != sizeof(Elf64_Sym) || table->sh_link >= sections.size()) return false;
    const Elf64_Shdr& strings = sections[table->sh_link];
    // Sizes come from the file: refuse any that the file cannot hold before allocating for them.
    if (table->sh_size > kMaxTableBytes || strings.sh_size > kMaxTableBytes || table->sh_size > file.size() ||
        strings.sh_size > file.size())
        return false;

    std::vector<Elf64_Sym> symbols(table->sh_size / sizeof(Elf64_Sym));
    out.names.resize(strings.sh_size);
    if (!file.read(table->sh_offset, symbols.data(), symbols.size() * sizeof(Elf64_Sym)) ||
        !file.read(strings.sh_offset, out.names.data(), out.names.size()))
        return false;
    for (const Elf64_Sym& s : symbols) {
        // Undefined symbols are imports whose code lies in another module, so they cannot name an
        // address in this one.
        if (ELF64_ST_TYPE(s.st_info) != STT_FUNC || s.st_shndx == SHN_UNDEF || s.st_value == 0) continue;
        // Keeps the promise name_of relies on: each offset lies inside names, and the string's own
        // terminator ends a last name that the file left unterminated.
        if (s.st_name >= out.names.size()) continue;
        out.functions.push_back({s.st_value, s.st_size, static_cast<uint32_t>(s.st_name)});
    }
    // find does a binary search and needs this order.
    std::sort(out.functions.begin(), out.functions.end(),
              [](const ElfFunctionSymbols::Function& a, const ElfFunctionSymbols::Function& b) {
                  return a.value < b.value;
              });
    return true;
}

std::string demangle(const char* name) {
    int status = 0;
    char* plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    // Names that are not mangled, such as main, fail to demangle and are returned as they are.
    if (status != 0 || !plain) return name;
    std::string result(plain);
    std::free(plain);
    return result;
}

// Where the running program's own file is mapped (its lowest loaded page), as dladdr reports
// dli_fbase; the first object that dl_iterate_phdr lists is the program itself.
uintptr_t main_program_base() {
    uintptr_t base = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            uintptr_t lowest = UINTPTR_MAX;
            for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i)
                if (info->dlpi_phdr[i].p_type == PT_LOAD)
                    lowest = std::min<uintptr_t>(lowest, info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
            *static_cast<uintptr_t*>(out) = lowest & ~uintptr_t{0xFFF};
            // A nonzero result stops the walk after the first object.
            return 1;
        },
        &base);
    return base;
}

std::string base_name(const char* path) {
    const std::string_view p(path);
    const size_t slash = p.rfind('/');
    return std::string(slash == std::string_view::npos ? p : p.substr(slash + 1));
}

}  // namespace

bool read_elf_function_symbols(const char* path, ElfFunctionSymbols& out) {
    out = ElfFunctionSymbols();
    if (read_elf_function_symbols_into(path, out)) return true;
    out = ElfFunctionSymbols();
    return false;
}

const ElfFunctionSymbols::Function* ElfFunctionSymbols::find(uint64_t vaddr) const {
    // upper_bound gives the first function that starts after vaddr, so the candidate is the one
    // before it, and vaddr - f.value below cannot go negative. With functions at 0x1000 (size
    // 0x20) and 0x1040, address 0x101F finds the first, while 0x1030 lies in the gap and finds
    // none.
    auto it = std::upper_bound(functions.begin(), functions.end(), vaddr,
                               [](uint64_t v, const Function& f) { return v < f.value; });
    if (it == functions.begin()) return nullptr;
    const Function& f = *std::prev(it);
    if (f.size != 0 && vaddr - f.value >= f.size) return nullptr;
    return &f;
}

// Lives as long as the symbolizer, so each module file is read at most once per report and a frame
// repeated by deep recursion is resolved once.
struct CrashSymbolizer::State {
    struct ModuleSymbols {
        bool loaded = false;
        ElfFunctionSymbols table;
    };
    std::map<std::string, ModuleSymbols> modules;
    std::unordered_map<uintptr_t, CrashFrame> cache;
};

CrashSymbolizer::CrashSymbolizer() : state_(std::make_unique<State>()) {}
CrashSymbolizer::~CrashSymbolizer() = default;

CrashFrame CrashSymbolizer::resolve(const void* address, bool return_address) {
    // The same address can resolve differently as a return address and as a faulting instruction,
    // so the low bit keeps the two apart: 0x1000 becomes key 0x2001 or 0x2000.
    const auto key = reinterpret_cast<uintptr_t>(address) * 2 + (return_address ? 1 : 0);
    if (auto it = state_->cache.find(key); it != state_->cache.end()) return it->second;

    CrashFrame frame;
    frame.address = address;
    const uintptr_t addr = reinterpret_cast<uintptr_t>(address);
    // Only the lookup uses probe; printed offsets are taken from addr. A call ending a 0x20-byte
    // function returns to its start + 0x20: the probe at + 0x1F finds the function, and the report
    // shows +0x20.
    const uintptr_t probe = return_address && addr > 0 ? addr - 1 : addr;
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(probe), &info) && info.dli_fname) {
        const uintptr_t base = reinterpret_cast<uintptr_t>(info.dli_fbase);
        frame.module = base_name(info.dli_fname);
        frame.offset = addr - base;
        if (info.dli_sname && info.dli_saddr) {
            frame.symbol = demangle(info.dli_sname);
            frame.offset = addr - reinterpret_cast<uintptr_t>(info.dli_saddr);
        } else {
            State::ModuleSymbols& mod = state_->modules[info.dli_fname];
            if (!mod.loaded) {
                // Set before reading, so a file that fails is not tried again for each frame; its
                // empty table finds nothing and the frame keeps its module offset.
                mod.loaded = true;
                // The running program's own file is reachable as /proc/self/exe even when
                // dladdr reports it by a relative or empty name.
                const bool is_main = base == main_program_base();
                read_elf_function_symbols(is_main ? "/proc/self/exe" : info.dli_fname, mod.table);
            }
            // Turns a run-time address into the file's own numbering. With base 0x7f0000000000 and
            // lowest page 0, probe 0x7f0000001234 becomes 0x1234; a program linked and loaded at
            // 0x400000 keeps its addresses unchanged.
            const uint64_t vaddr = probe - base + mod.table.min_load_vaddr;
            if (const ElfFunctionSymbols::Function* f = mod.table.find(vaddr)) {
                frame.symbol = demangle(mod.table.name_of(*f));
                frame.offset = (addr - base + mod.table.min_load_vaddr) - f->value;
            }
        }
    }
    state_->cache.emplace(key, frame);
    return frame;
}

std::string format_crash_frame(size_t index, const CrashFrame& frame) {
    char hex[32];
    std::string line = std::to_string(index) + "> ";
    if (frame.module.empty()) {
        std::snprintf(hex, sizeof hex, "0x%llX",
                      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(frame.address)));
        return line + hex;
    }
    line += frame.module;
    if (!frame.symbol.empty()) line += "!" + frame.symbol;
    // A zero offset is dropped only after a symbol, which then names the exact start; a module
    // alone still gets +0x0.
    if (frame.offset > 0 || frame.symbol.empty()) {
        std::snprintf(hex, sizeof hex, "+0x%llX", static_cast<unsigned long long>(frame.offset));
        line += hex;
    }
    return line;
}

}  // namespace brennic
