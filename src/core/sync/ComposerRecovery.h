#pragma once

#include "core/ui/ComposerHost.h"

#include <QString>
#include <optional>

namespace brevanto {

// What an open composer holds beyond what is stored, and for which command.
struct HeldComposition final {
    ComposeKind Kind = ComposeKind::NewTheme;
    int SourceId = 0; // the message replied to or edited; 0 for a new theme
    QString Subject;
    QString Text; // message markup
    friend bool operator==(const HeldComposition&, const HeldComposition&) = default;
};

// The file that keeps what the open composer holds while it differs from what it opened with,
// rewritten whole at every change, so that however the program ends (a crash, a killed process,
// the X server gone) the next start can offer it back. A path of "" keeps nothing.
class RecoveryFile final {
public:
    // The file's name in the database's folder.
    static constexpr const char* kFileName = "composer-recovery.json";

    // folder: the database's folder; nothing is kept when it is empty (never the current directory).
    explicit RecoveryFile(const QString& folder);

    // False when the file could not be written.
    bool Keep(const HeldComposition& held);
    // nullopt when there is none or it does not hold a composition in the expected form.
    [[nodiscard]] std::optional<HeldComposition> Read() const;
    void Remove();
    [[nodiscard]] const QString& Path() const { return path_; }

private:
    QString path_;
};

} // namespace brevanto
