#pragma once

#include <QDialog>
#include <QString>
#include <optional>
#include <vector>

#include "platform/form.h"

class QWidget;

namespace tavrin {

// A single-precision value as a dialog shows it: the shortest decimal that reads back as the
// same float (0.2, 1.0000001), in plain digits unless very large or small.
QString ShortestFloatText(float v);

// The standard message for a field whose text is not an accepted value (not a number, or
// outside the field's range), or nothing when the text is accepted; `value` receives it.
std::optional<QString> CheckFieldText(const FormField& field, const QString& text, double& value);

// One modal dialog for any Form: a row per field, OK and Cancel. OK checks every number field
// and keeps the dialog open on the first one refused; the values are written back only when all
// are accepted.
class FormDialog : public QDialog {
 public:
  FormDialog(Form& form, bool japanese, QWidget* parent = nullptr);

  void accept() override;
  // Checks and stores the values; the refusal message, or nothing when all were stored.
  std::optional<QString> Store();
  // Shows the fields' current values again (after a button such as "Default" changed them).
  void Reload();

 private:
  Form& form_;
  std::vector<QWidget*> editors_;  // one per field, nullptr where nothing is edited
};

}  // namespace tavrin
