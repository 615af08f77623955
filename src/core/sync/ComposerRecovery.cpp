/*
 * Saves the open composer's content as a small JSON object (kind, source, subject, text) in a
 * fixed file in the database folder. Read checks every field's type and range, so a damaged or
 * foreign file gives nullopt instead of a wrong composition. Keep, Read and Remove act only when
 * the path is set.
 */
#include "core/sync/ComposerRecovery.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace brevanto {

namespace {

// Keep writes, and Read accepts, only the kind words listed here.
constexpr std::array<std::pair<ComposeKind, const char*>, 3> kKinds{{
    {ComposeKind::Reply, "reply"},
    {ComposeKind::NewTheme, "theme"},
    {ComposeKind::Edit, "edit"},
}};

// The recovery file is small; anything far larger is not ours.
constexpr qint64 kLargestFile = 16 * 1024 * 1024;

} // namespace

// An empty folder gives an empty path, which turns Keep, Read and Remove into no-ops instead of
// using a relative file name.
RecoveryFile::RecoveryFile(const QString& folder)
    : path_(folder.isEmpty() ? QString() : QDir(folder).filePath(QString::fromLatin1(kFileName)))
{
}

bool RecoveryFile::Keep(const HeldComposition& held)
{
    if (path_.isEmpty())
        return false;
    QJsonObject object;
    for (const auto& [kind, name] : kKinds) {
        if (kind == held.Kind)
            object.insert(QStringLiteral("kind"), QString::fromLatin1(name));
    }
    object.insert(QStringLiteral("source"), held.SourceId);
    object.insert(QStringLiteral("subject"), held.Subject);
    object.insert(QStringLiteral("text"), held.Text);
    // Written aside and renamed over the old one: a stop in the middle leaves the previous version.
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(object).toJson(QJsonDocument::Indented));
    return file.commit();
}

std::optional<HeldComposition> RecoveryFile::Read() const
{
    if (path_.isEmpty())
        return std::nullopt;
    QFile file(path_);
    // A file larger than 16 MiB is refused before any of it is read.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestFile)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue kind = object.value(QStringLiteral("kind"));
    const QJsonValue source = object.value(QStringLiteral("source"));
    const QJsonValue subject = object.value(QStringLiteral("subject"));
    const QJsonValue text = object.value(QStringLiteral("text"));
    if (!kind.isString() || !source.isDouble() || !subject.isString() || !text.isString())
        return std::nullopt;
    const double number = source.toDouble();
    // JSON numbers arrive as doubles, so the source must be whole and within int range: 12.5 and
    // 3e10 are both refused.
    if (number != std::floor(number) || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return std::nullopt;
    HeldComposition held;
    bool known = false;
    for (const auto& [value, name] : kKinds) {
        if (kind.toString() == QLatin1String(name)) {
            held.Kind = value;
            known = true;
        }
    }
    // An unknown kind word rejects the whole file instead of falling back to the default kind.
    if (!known)
        return std::nullopt;
    held.SourceId = int(number);
    held.Subject = subject.toString();
    held.Text = text.toString();
    return held;
}

void RecoveryFile::Remove()
{
    if (!path_.isEmpty())
        QFile::remove(path_);
}

} // namespace brevanto
