#pragma once

class QDialog;
class QDialogButtonBox;
class QLabel;

namespace brevanto {

// Pieces several dialogs share, built the same way everywhere: the "ОК" / "Отмена" pair and the
// red line that says why OK did not close the dialog.

// "ОК" (the default button, "bbOk") and "Отмена" ("bbCancel"). The caller connects accepted and
// rejected: a dialog may check its values before it closes.
[[nodiscard]] QDialogButtonBox* OkCancelButtons(QDialog* dialog);

// The hidden "laProblem" label; show it with the refusal's text.
[[nodiscard]] QLabel* ProblemLabel(QDialog* dialog);

} // namespace brevanto
