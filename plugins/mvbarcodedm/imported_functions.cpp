/*
 * Sends a loaded shared object's calls of one imported function to a replacement by rewriting its
 * relocation slots. dl_iterate_phdr offers each loaded object to visit, which stops at the first
 * object whose loadable segments hold the given address. That object's dynamic section gives its
 * symbol table, string table, and its two RELA tables. Every jump-slot or data-slot relocation
 * whose symbol has the wanted name gets the replacement written into its slot. A slot inside the
 * RELRO range is unprotected only for the write. The Search record carries the request in and the
 * count of slots written out.
 */
#include "plugins/mvbarcodedm/imported_functions.h"

#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace mvbarcodedm {
namespace {

// ELF64_R_TYPE and ELF64_R_SYM below split r_info as a 64-bit object lays it out.
static_assert(sizeof(void*) == 8, "the relocation tables are read as those of a 64-bit object");
#if defined(__x86_64__)
// Jump slots hold the targets of calls through the PLT; data slots hold addresses the object loads
// directly, such as a function whose address it takes.
constexpr uint32_t kJumpSlot = R_X86_64_JUMP_SLOT, kDataSlot = R_X86_64_GLOB_DAT;
#elif defined(__aarch64__)
constexpr uint32_t kJumpSlot = R_AARCH64_JUMP_SLOT, kDataSlot = R_AARCH64_GLOB_DAT;
#else
#error "the relocation types of this architecture's slots are not known here"
#endif

// Passed through dl_iterate_phdr's void* to visit; `redirected` counts the slots written.
struct Search {
    uintptr_t address;
    const char* name;
    void* replacement;
    size_t redirected = 0;
};

bool holds(const dl_phdr_info& object, uintptr_t address) {
    for (ElfW(Half) i = 0; i < object.dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = object.dlpi_phdr[i];
        const uintptr_t start = object.dlpi_addr + segment.p_vaddr;
        // Once address >= start holds, the unsigned difference tests the upper bound against the
        // segment's size in memory.
        if (segment.p_type == PT_LOAD && address >= start && address - start < segment.p_memsz) return true;
    }
    return false;
}

// The C library keeps the dynamic section's addresses relocated, others
// keep them relative to the object's base.
uintptr_t absolute(uintptr_t base, ElfW(Addr) value) { return value < base ? base + value : value; }

// Writes the slot; a slot in the part made read-only after loading is made
// writable for the write and read-only again.
bool overwrite(void** slot, void* value, uintptr_t readOnlyStart, size_t readOnlySize) {
    const uintptr_t page = uintptr_t(::sysconf(_SC_PAGESIZE));
    // Masking rounds the slot down to its page: with 4096-byte pages, a slot at 0x1238 past a page
    // boundary gives that boundary.
    void* start = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(slot) & ~(page - 1));
    // Unsigned wrap makes one comparison test both ends: a slot below readOnlyStart wraps to a
    // huge value, and a size of 0 marks nothing read-only.
    const bool readOnly = reinterpret_cast<uintptr_t>(slot) - readOnlyStart < readOnlySize;
    // When the page cannot be made writable, the slot is left as it was and is not counted.
    if (readOnly && ::mprotect(start, page, PROT_READ | PROT_WRITE) != 0) return false;
    *slot = value;
    if (readOnly) ::mprotect(start, page, PROT_READ);
    return true;
}

int visit(dl_phdr_info* object, size_t, void* data) {
    Search& search = *static_cast<Search*>(data);
    // Returning 0 moves on to the next object; every later return is 1, so only the first object
    // holding the address is examined.
    if (!holds(*object, search.address)) return 0;
    const uintptr_t base = object->dlpi_addr;
    const ElfW(Dyn)* dynamic = nullptr;
    uintptr_t readOnlyStart = 0;
    size_t readOnlySize = 0;
    for (ElfW(Half) i = 0; i < object->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = object->dlpi_phdr[i];
        if (segment.p_type == PT_DYNAMIC) dynamic = reinterpret_cast<const ElfW(Dyn)*>(base + segment.p_vaddr);
        if (segment.p_type == PT_GNU_RELRO) readOnlyStart = base + segment.p_vaddr, readOnlySize = segment.p_memsz;
    }
    if (!dynamic) return 1;
    const ElfW(Sym)* symbols = nullptr;
    const char* names = nullptr;
    const ElfW(Rela)* tables[2] = {nullptr, nullptr};
    size_t sizes[2] = {0, 0};
    bool jumpSlotsAreRela = true;
    for (const ElfW(Dyn)* entry = dynamic; entry->d_tag != DT_NULL; ++entry) {
        switch (entry->d_tag) {
            case DT_SYMTAB: symbols = reinterpret_cast<const ElfW(Sym)*>(absolute(base, entry->d_un.d_ptr)); break;
            case DT_STRTAB: names = reinterpret_cast<const char*>(absolute(base, entry->d_un.d_ptr)); break;
            case DT_RELA: tables[0] = reinterpret_cast<const ElfW(Rela)*>(absolute(base, entry->d_un.d_ptr)); break;
            case DT_RELASZ: sizes[0] = entry->d_un.d_val; break;
            case DT_JMPREL: tables[1] = reinterpret_cast<const ElfW(Rela)*>(absolute(base, entry->d_un.d_ptr)); break;
            case DT_PLTRELSZ: sizes[1] = entry->d_un.d_val; break;
            // Entries are read as Elf64_Rela, 24 bytes each; an object whose PLT relocations are
            // REL is left alone.
            case DT_PLTREL: jumpSlotsAreRela = entry->d_un.d_val == DT_RELA; break;
            default: break;
        }
    }
    if (!symbols || !names || !jumpSlotsAreRela) return 1;
    for (size_t t = 0; t < 2; ++t) {
        // Each table's entry count is its byte size over the entry size: DT_PLTRELSZ 48 gives two
        // entries.
        for (size_t i = 0; tables[t] && i < sizes[t] / sizeof(ElfW(Rela)); ++i) {
            const ElfW(Rela)& relocation = tables[t][i];
            const uint32_t type = ELF64_R_TYPE(relocation.r_info);
            if (type != kJumpSlot && type != kDataSlot) continue;
            // The relocation's symbol index selects a symbol, and its st_name offset selects that
            // symbol's name in the string table.
            if (std::strcmp(names + symbols[ELF64_R_SYM(relocation.r_info)].st_name, search.name) != 0) continue;
            void** slot = reinterpret_cast<void**>(base + relocation.r_offset);
            // A name can have slots in both tables, and each slot written adds one to the count.
            if (overwrite(slot, search.replacement, readOnlyStart, readOnlySize)) ++search.redirected;
        }
    }
    return 1;
}

}  // namespace

size_t RedirectImportedFunction(const void* ofTheObject, const char* name, void* replacement) {
    Search search{reinterpret_cast<uintptr_t>(ofTheObject), name, replacement};
    ::dl_iterate_phdr(visit, &search);
    return search.redirected;
}

}  // namespace mvbarcodedm
