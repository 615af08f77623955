/*
 * Reads the settings file once into an IniDocument. Each read and write turns the section, key and
 * value between QString and Windows-1251 bytes. A read gives the caller's default when a name
 * cannot be encoded, when the key is missing, or when an integer does not parse. A write changes a
 * copy of the document, stores the copy on disk, and only then adopts it, so after a SettingsError
 * the object still matches the file as last read or written. A file that exists but could not be
 * read is never written.
 */
#include "core/settings/IniFile.h"

#include "core/settings/AtomicFile.h"
#include "core/settings/SettingsError.h"
#include "core/text/Windows1251.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>

namespace brevanto {

namespace {

// Hexadecimal digits may be in either case. Any other character gives -1, which every base
// rejects.
int DigitValue(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

} // namespace

// Blanks around the number are dropped by the trimmed look-up; blanks inside make it fail. "$FF"
// gives 255, and "0x" alone gives nullopt.
std::optional<int> ParseProfileInteger(const QString& text)
{
    QStringView digits(text);
    bool negative = false;
    if (!digits.isEmpty() && (digits.front() == u'-' || digits.front() == u'+')) {
        negative = digits.front() == u'-';
        digits = digits.sliced(1);
    }
    int base = 10;
    if (digits.startsWith(u"0x", Qt::CaseInsensitive)) {
        base = 16;
        digits = digits.sliced(2);
    } else if (digits.startsWith(u'$')) {
        base = 16;
        digits = digits.sliced(1);
    }
    if (digits.isEmpty())
        return std::nullopt;
    // The negative limit is one larger, so "-0x80000000" (value 2147483648) still gives the
    // smallest int. The 64-bit total is checked after every digit, so it cannot overflow.
    const qint64 limit = negative ? -qint64(std::numeric_limits<int>::min()) : std::numeric_limits<int>::max();
    qint64 value = 0;
    for (const QChar ch : digits) {
        const int digit = DigitValue(ch);
        if (digit < 0 || digit >= base)
            return std::nullopt;
        value = value * base + digit;
        if (value > limit)
            return std::nullopt;
    }
    return static_cast<int>(negative ? -value : value);
}

bool IsStorableValue(const QString& value)
{
    // An unencodable character leaves Encode with no bytes; code 0 is refused along with both
    // line-break bytes.
    const auto bytes = win1251::Encode(value);
    return bytes && !bytes->contains('\n') && !bytes->contains('\r') && !bytes->contains('\0');
}

IniFile::IniFile(QString path)
    : path_(std::move(path))
{
    QFile file(path_);
    if (!file.exists())
        return;
    // A folder at the path counts as unreadable even when the open succeeds.
    if (!file.open(QIODevice::ReadOnly) || QFileInfo(path_).isDir()) {
        unreadable_ = true;
        return;
    }
    const QByteArray bytes = file.readAll();
    // A read error partway through also marks the file unreadable, so a shortened copy is never
    // written back.
    if (file.error() != QFileDevice::NoError) {
        unreadable_ = true;
        return;
    }
    document_ = IniDocument::Parse(bytes);
}

std::optional<QByteArray> IniFile::Lookup(const QString& section, const QString& key,
                                          IniDocument::Blanks blanks) const
{
    const auto sectionName = win1251::Encode(section);
    const auto keyName = win1251::Encode(key);
    // A name with a character Windows-1251 lacks cannot be in the file, so the key reads as
    // missing.
    if (!sectionName || !keyName)
        return std::nullopt;
    return document_.Value(*sectionName, *keyName, blanks);
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue,
                            IniDocument::Blanks blanks) const
{
    const auto value = Lookup(section, key, blanks);
    return value ? win1251::Decode(*value) : defaultValue;
}

int IniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const
{
    const auto value = Lookup(section, key, IniDocument::Blanks::Trim);
    if (!value)
        return defaultValue;
    return ParseProfileInteger(win1251::Decode(*value)).value_or(defaultValue);
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const
{
    // The default becomes 1 or 0. Any non-zero integer, such as "-1" or "0x10", reads as true.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QByteArray IniFile::Encode(const QString& text, const QString& section, const QString& key) const
{
    // Section and key names pass through here too; section and key are only used for the message.
    if (!IsStorableValue(text)) {
        // The value itself stays out of the message: it may be a password.
        throw SettingsError(QStringLiteral("Не удалось записать файл настроек %1: значение %2 раздела %3 "
                                           "содержит перевод строки или знак вне кодировки Windows-1251")
                                .arg(QDir::toNativeSeparators(path_), key, section));
    }
    return *win1251::Encode(text);
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    // Working on a copy leaves document_ unchanged when encoding or the write throws.
    IniDocument changed = document_;
    changed.SetValue(Encode(section, section, key), Encode(key, section, key), Encode(value, section, key));
    Store(changed);
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::DeleteKey(const QString& section, const QString& key)
{
    IniDocument changed = document_;
    changed.RemoveKey(Encode(section, section, key), Encode(key, section, key));
    Store(changed);
}

void IniFile::Store(const IniDocument& changed)
{
    const QByteArray bytes = changed.ToBytes();
    if (unreadable_) {
        // A file that exists but could not be read would be replaced by text built without its
        // contents.
        throw SettingsError(QStringLiteral("Не удалось записать файл настроек %1: файл не читается")
                                .arg(QDir::toNativeSeparators(path_)));
    }
    // Nothing is written when nothing changed and the file exists. A missing file is still
    // created: deleting a key on a fresh account writes an empty file.
    if (QFileInfo::exists(path_) && bytes == document_.ToBytes())
        return;
    // The per-user data folder need not exist yet on a fresh account.
    const QString folder = QFileInfo(path_).absolutePath();
    // When the folder cannot be made, the write below fails and its reason goes into the error.
    if (!QFileInfo::exists(folder))
        QDir().mkpath(folder);
    const QString reason = WriteFileAtomically(path_, bytes);
    if (!reason.isEmpty()) {
        throw SettingsError(QStringLiteral("Не удалось записать файл настроек %1: %2")
                                .arg(QDir::toNativeSeparators(path_), reason));
    }
    // Adopted only after the disk holds the new text.
    document_ = changed;
}

} // namespace brevanto
