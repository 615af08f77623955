#include "core/settings/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brevanto {

namespace {

QString SystemReason(int error)
{
    return qt_error_string(error);
}

bool WriteAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// Makes the rename itself durable.
void SyncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// The rename would replace a file whatever its permission bits say, and root may write any
// file: a file the member made read-only is kept by the bits themselves.
bool WriteProtected(const QByteArray& target, const struct stat& existing)
{
    const uid_t user = ::geteuid();
    if (user == 0)
        return (existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    if (existing.st_uid == user)
        return (existing.st_mode & S_IWUSR) == 0;
    return ::access(target.constData(), W_OK) != 0;
}

} // namespace

QString WriteFileAtomically(const QString& path, const QByteArray& bytes)
{
    // A settings file kept as a link (for example in a dotfiles folder) stays a link.
    QFileInfo info(path);
    if (info.isSymLink())
        info = QFileInfo(info.symLinkTarget());
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    const QByteArray folder = QFile::encodeName(info.absolutePath());

    struct stat existing {};
    const bool exists = ::stat(target.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return SystemReason(EISDIR);
    if (exists && WriteProtected(target, existing))
        return SystemReason(EACCES);

    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return SystemReason(errno);

    int error = 0;
    if (!WriteAll(fd, bytes))
        error = errno;
    if (error == 0 && exists) {
        if (::fchmod(fd, existing.st_mode & 07777) != 0)
            error = errno;
        else if (::geteuid() == 0)
            // Root saving a member's file must not take it over.
            static_cast<void>(::fchown(fd, existing.st_uid, existing.st_gid));
    }
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.constData(), target.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        return SystemReason(error);
    }
    SyncFolder(folder);
    return {};
}

} // namespace brevanto
