#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace brevanto {

// The news window: the digest in an editable plain text box and a close button (also Esc).
// Nothing typed into it is kept.
class TfmNews final : public QDialog {
    Q_OBJECT
public:
    explicit TfmNews(QWidget* parent = nullptr);

    // Replaces the text; each line feed and each carriage return ends a line.
    void SetDigest(const QString& digest);
    [[nodiscard]] QPlainTextEdit* reNews() const { return reNews_; }

private:
    QPlainTextEdit* reNews_ = nullptr;
};

} // namespace brevanto
