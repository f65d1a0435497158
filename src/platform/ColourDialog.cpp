/*
 * Asks for a colour, either from an answerer kept in a function-local static (so setting one
 * affects every later call) or from a modal QColorDialog.
 */
#include "ColourDialog.h"

#include <QColorDialog>

namespace platform {

namespace {
std::function<std::optional<QColor>()>& Answerer() {
    static std::function<std::optional<QColor>()> answerer;
    return answerer;
}
} // namespace

std::optional<QColor> ChooseColour(QWidget* parent) {
    if (Answerer())
        return Answerer()();
    QColorDialog dialog(parent);
    // A rejected or closed dialog gives nothing.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedColor();
}

void SetColourAnswerer(std::function<std::optional<QColor>()> answerer) {
    Answerer() = std::move(answerer);
}

} // namespace platform
