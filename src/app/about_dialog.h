#pragma once

#include <QDialog>

namespace tavrin {

inline constexpr const char* kReleaseDate = "2026-12-18";

// "Version info.(Tavrin)": the program icon, name, version and release date, and OK.
class AboutDialog : public QDialog {
 public:
  explicit AboutDialog(QWidget* parent = nullptr);
};

QIcon ProgramIcon();

}  // namespace tavrin
