#pragma once

#include <QIcon>
#include <QString>

namespace tavrin {

// The picture of a toolbar button, drawn in code so the program needs no image files.
QIcon ToolbarIcon(int id);
// The tooltip of a toolbar button in the menu language.
QString ToolbarTip(int id, bool japanese);

}  // namespace tavrin
