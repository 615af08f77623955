/*
 * Finds the running program's build id by walking its loaded program headers with dl_iterate_phdr,
 * scanning each note segment for the GNU build-id note, and returning its bytes in hexadecimal.
 */
#include "core/app/BuildId.h"

#include <QByteArray>

#include <cstring>

#include <elf.h>
#include <link.h>

namespace brevanto {
namespace {

constexpr std::size_t Aligned4(std::size_t size)
{
    // Note names and descriptors are padded to 4 bytes, so sizes round up: 5 gives 8, 4 stays 4.
    return (size + 3) & ~std::size_t{3};
}

// The build-id note in one loaded segment of notes; empty when there is none.
QByteArray BuildIdIn(const char* notes, std::size_t size)
{
    std::size_t at = 0;
    while (at + sizeof(ElfW(Nhdr)) <= size) {
        ElfW(Nhdr) header;
        // Copied out rather than cast, so the read does not depend on the header's alignment in
        // memory.
        std::memcpy(&header, notes + at, sizeof header);
        const std::size_t name = at + sizeof header;
        const std::size_t desc = name + Aligned4(header.n_namesz);
        // A note whose descriptor would run past the segment ends the scan with nothing found.
        if (desc + header.n_descsz > size)
            break;
        // A name size of 4 counts "GNU" with its terminating zero.
        if (header.n_type == NT_GNU_BUILD_ID && header.n_namesz == 4 && std::memcmp(notes + name, "GNU", 4) == 0)
            return QByteArray(notes + desc, static_cast<qsizetype>(header.n_descsz));
        at = desc + Aligned4(header.n_descsz);
    }
    return {};
}

// dl_iterate_phdr visits the program itself first.
int FromProgram(dl_phdr_info* info, std::size_t, void* result)
{
    auto& id = *static_cast<QByteArray*>(result);
    for (ElfW(Half) i = 0; i < info->dlpi_phnum && id.isEmpty(); ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type == PT_NOTE)
            id = BuildIdIn(reinterpret_cast<const char*>(info->dlpi_addr + segment.p_vaddr), segment.p_memsz);
    }
    // Returning 1 ends the iteration after this first object, so shared libraries are never
    // searched.
    return 1;
}

} // namespace

QString BuildId()
{
    QByteArray id;
    dl_iterate_phdr(FromProgram, &id);
    return QString::fromLatin1(id.toHex());
}

} // namespace brevanto
