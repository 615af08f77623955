/*
 * Writes the run's output to the standard streams, filtered by the detail level, and on a terminal
 * keeps one status line that is rewritten in place. Every event or error first erases a shown
 * status line, prints its own line, and then redraws the status, so the status always stays below
 * the last line. statusShown_ records whether the cursor's line holds the status.
 */
#include "RunJournal.h"

#include <QRegularExpression>
#include <QStringList>
#include <cstdio>

namespace brevanto {
namespace {

void WriteLine(FILE* stream, const QString& line)
{
    std::fprintf(stream, "%s\n", line.toLocal8Bit().constData());
    // Flushed at once so each line appears immediately, also into a pipe or file, and in order
    // with the other stream.
    std::fflush(stream);
}

} // namespace

RunJournal::RunJournal(Detail detail, bool terminal)
    : detail_(detail)
    , terminal_(terminal)
{
}

RunJournal::~RunJournal()
{
    HideStatus();
}

void RunJournal::Event(const QString& line)
{
    if (detail_ != Detail::Quiet)
        Write(line);
}

void RunJournal::Detailed(const QString& line)
{
    if (detail_ == Detail::Verbose)
        Write(line);
}

void RunJournal::Error(const QString& text)
{
    static const QRegularExpression lineBreaks(QStringLiteral("\\s*[\\r\\n]+\\s*"));
    // Line breaks and the blanks around them become one space; e.g. "a \n\n b" gives "a b".
    const QStringList parts = text.trimmed().split(lineBreaks, Qt::SkipEmptyParts);
    HideStatus();
    WriteLine(stderr, parts.join(u' '));
    ShowStatus();
}

void RunJournal::Progress(const QString& text)
{
    if (detail_ == Detail::Quiet || text.isEmpty())
        return;
    if (!terminal_) {
        WriteLine(stdout, text);
        return;
    }
    status_ = text;
    ShowStatus();
}

void RunJournal::ClearProgress()
{
    HideStatus();
    status_.clear();
}

void RunJournal::Write(const QString& line)
{
    HideStatus();
    WriteLine(stdout, line);
    ShowStatus();
}

void RunJournal::ShowStatus()
{
    if (!terminal_ || status_.isEmpty())
        return;
    // Back to the line's start and the rest of it cleared, so a shorter text leaves nothing behind.
    std::fprintf(stdout, "\r\033[K%s", status_.toLocal8Bit().constData());
    std::fflush(stdout);
    statusShown_ = true;
}

void RunJournal::HideStatus()
{
    if (!statusShown_)
        return;
    std::fputs("\r\033[K", stdout);
    std::fflush(stdout);
    statusShown_ = false;
}

} // namespace brevanto
