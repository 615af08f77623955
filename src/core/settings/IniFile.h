#pragma once

#include "core/settings/IniDocument.h"

#include <QString>
#include <optional>

namespace brevanto {

// An integer as the settings file writes it: decimal, or hexadecimal after "0x" or "$",
// with an optional sign, within 32 bits. nullopt for anything else.
[[nodiscard]] std::optional<int> ParseProfileInteger(const QString& text);

// Whether the file can hold the value: Windows-1251 text without line breaks or code 0.
// For a password, ask about its scrambled form.
[[nodiscard]] bool IsStorableValue(const QString& value);

// The settings file on disk, Windows-1251 text in the Windows profile format. The file is
// read once when the object is made; every write goes straight to disk (see
// WriteFileAtomically) and raises SettingsError naming the file when it fails.
class IniFile final {
public:
    explicit IniFile(QString path);

    [[nodiscard]] const QString& Path() const { return path_; }

    // A missing section or key gives the default.
    [[nodiscard]] QString ReadString(const QString& section, const QString& key, const QString& defaultValue,
                                     IniDocument::Blanks blanks = IniDocument::Blanks::Trim) const;
    // A missing key or a value that is not an integer gives the default.
    [[nodiscard]] int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    // True for a non-zero integer; a missing key or a value that is not an integer gives the default.
    [[nodiscard]] bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;

    // A value holding a line break, or a character Windows-1251 has not, cannot be stored.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);
    void DeleteKey(const QString& section, const QString& key);

private:
    [[nodiscard]] std::optional<QByteArray> Lookup(const QString& section, const QString& key,
                                                   IniDocument::Blanks blanks) const;
    [[nodiscard]] QByteArray Encode(const QString& text, const QString& section, const QString& key) const;
    void Store(const IniDocument& changed);

    QString path_;
    IniDocument document_;
    bool unreadable_ = false; // the file exists but could not be read: never overwrite it
};

} // namespace brevanto
