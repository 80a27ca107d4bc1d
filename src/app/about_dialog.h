#pragma once

#include <QDialog>

namespace tavrin {

// "Version info.(Tavrin)": the program icon, name, version and release date, and OK.
class AboutDialog : public QDialog {
 public:
  explicit AboutDialog(QWidget* parent = nullptr);
};

QIcon ProgramIcon();

}  // namespace tavrin
