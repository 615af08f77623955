// The settings file reader: any bytes must parse, come back unchanged, and take edits.
#include "core/settings/IniDocument.h"
#include "core/settings/IniFile.h"
#include "core/text/Windows1251.h"

#include <cstdint>
#include <cstdlib>

using brevanto::IniDocument;

namespace {

// Section and key names looked up in every input: 6 sections times 7 keys gives 42 look-ups with
// blanks kept, and a key the input lacks is skipped.
const QByteArray kSections[] = {"Common", "Net", "User", "DBPath", "Window", "Bookmarks"};
const QByteArray kKeys[] = {"ThemePerPage", "Host", "Password", "Database", "Top", "Column1", "Invisible"};

// Aborting is how this fuzz target reports a broken rule, so the input that broke it is kept.
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    IniDocument document = IniDocument::Parse(bytes);
    // Parsing must keep every byte, so writing an untouched document back gives the input byte for
    // byte.
    Check(document.ToBytes() == bytes);

    // A key missing with its blanks kept is missing trimmed too: one look-up for most names.
    for (const QByteArray& section : kSections) {
        for (const QByteArray& key : kKeys) {
            const auto kept = document.Value(section, key, IniDocument::Blanks::Keep);
            if (!kept)
                continue;
            const auto trimmed = document.Value(section, key, IniDocument::Blanks::Trim);
            Check(trimmed.has_value());
            // Both forms must fit the length limit; decoding from Windows-1251 and reading an
            // integer only have to finish without a crash, and their result is dropped.
            for (const QByteArray& value : {*kept, *trimmed}) {
                Check(value.size() <= IniDocument::kMaxValueLength);
                static_cast<void>(brevanto::ParseProfileInteger(brevanto::win1251::Decode(value)));
            }
        }
    }

    // One edit may overwrite a key the input already holds, the other may add a section; after
    // writing and parsing again both must read back exactly.
    document.SetValue("Common", "Invisible", "1");
    document.SetValue("Fresh", "Key", "v");
    const IniDocument reparsed = IniDocument::Parse(document.ToBytes());
    Check(reparsed.Value("Common", "Invisible", IniDocument::Blanks::Keep) == QByteArray("1"));
    Check(reparsed.Value("Fresh", "Key", IniDocument::Blanks::Keep) == QByteArray("v"));

    // Removal is only run to see it does not crash on an edited document; nothing is checked after
    // it.
    document.RemoveKey("Common", "Invisible");
    return 0;
}
