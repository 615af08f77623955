#pragma once

#include <QString>

namespace brevanto {

// Everything a run prints, kept to what a journal or a cron mail should hold: events and the
// summary on standard output, errors on standard error, each one line. Progress is a status line
// rewritten in place on a terminal and plain lines elsewhere; --quiet leaves only the errors.
class RunJournal final {
public:
    enum class Detail { Quiet, Normal, Verbose };

    RunJournal(Detail detail, bool terminal);
    ~RunJournal();
    RunJournal(const RunJournal&) = delete;
    RunJournal& operator=(const RunJournal&) = delete;

    [[nodiscard]] bool Terminal() const { return terminal_; }

    void Event(const QString& line);
    // Printed only with --verbose.
    void Detailed(const QString& line);
    // Several lines of a message box become one.
    void Error(const QString& text);
    // On a terminal the status line shows text; elsewhere it is a line of its own, so the caller
    // says how often.
    void Progress(const QString& text);
    void ClearProgress();

private:
    void Write(const QString& line);
    void ShowStatus();
    void HideStatus();

    Detail detail_;
    bool terminal_;
    QString status_;
    bool statusShown_ = false;
};

} // namespace brevanto
