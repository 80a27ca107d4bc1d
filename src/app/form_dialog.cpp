/*
 * Builds a modal Qt dialog from a Form and carries the values both ways. The constructor makes the
 * editors from the fields, Reload copies fields into editors, and Store copies editors back into
 * fields when OK is pressed. The link between the two sides is the index: editors_[i] belongs to
 * form_.fields[i], and the field's kind tells which widget class to cast to. The form is held by
 * reference, so it must outlive the dialog and its fields must not be added, removed or reordered
 * meanwhile.
 */
#include "app/form_dialog.h"

#include <charconv>
#include <cmath>

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "app/dialog_texts.h"

namespace tavrin {

// to_chars without a precision writes the fewest digits that read back as the same float, which
// gives 0.2 rather than 0.200000003.
QString ShortestFloatText(float v) {
  char text[64];
  const float a = std::fabs(v);
  // Plain digits where they stay short (2600000, 0.0001), the exponent form beyond.
  const bool plain = v == 0.0f || (a >= 1.0e-5f && a < 1.0e16f);
  const auto r = plain ? std::to_chars(text, text + sizeof text, v, std::chars_format::fixed)
                       : std::to_chars(text, text + sizeof text, v);
  // Nine significant digits are enough to tell any two floats apart, so the fallback loses nothing
  // either.
  if (r.ec != std::errc()) return QString::number(v, 'g', 9);
  return QString::fromLatin1(text, static_cast<qsizetype>(r.ptr - text));
}

namespace {

// A range this wide means "any number": no range message.
bool Unbounded(const FormField& f) { return f.min <= -1.0e299 && f.max >= 1.0e299; }
bool IntegerUnbounded(const FormField& f) { return f.min <= -2147483647.0 && f.max >= 2147483647.0; }

QString Num(double v) { return QString::number(v, 'g', 15); }

// The text also serves Store as the mark of an untouched field, so the same value must give the
// same text each time.
QString InitialText(const FormField& f) {
  double v = 0;
  if (!GetFieldValue(f, v)) return {};
  // A value that came from single precision is shown as such: 0.2, not 0.200000002980232.
  if (std::holds_alternative<float*>(f.target) || static_cast<double>(static_cast<float>(v)) == v)
    return ShortestFloatText(static_cast<float>(v));
  // Reached by integers a float cannot hold, such as 16777217; they are written in full, without
  // an exponent.
  if (f.kind == FormField::Kind::Integer) return QString::number(static_cast<long long>(v));
  return QString::number(v, 'g', 15);
}

}  // namespace

// `value` may be overwritten even when the text is refused, so use it only when nothing is
// returned.
std::optional<QString> CheckFieldText(const FormField& f, const QString& raw, double& value) {
  const QString text = raw.trimmed();
  // The C locale keeps the decimal point a point whatever the desktop's language, matching what
  // InitialText writes.
  const QLocale c = QLocale::c();
  bool ok = false;
  if (f.kind == FormField::Kind::Integer) {
    // Parsing in 64 bits lets the next line refuse 2147483648 by its value; "2.5" already fails to
    // parse.
    const qlonglong v = c.toLongLong(text, &ok);
    if (!ok || v < -2147483648LL || v > 2147483647LL) return QStringLiteral("Please enter an integer.");
    value = static_cast<double>(v);
    if (!IntegerUnbounded(f) && !FieldInRange(f, value))
      return QStringLiteral("Please enter an integer between %1 and %2.").arg(Num(f.min), Num(f.max));
    return std::nullopt;
  }
  value = c.toDouble(text, &ok);
  if (!ok || !std::isfinite(value)) return QStringLiteral("Please enter a number.");
  if (!Unbounded(f) && !FieldInRange(f, value))
    return QStringLiteral("Please enter a number between %1 and %2.").arg(Num(f.min), Num(f.max));
  return std::nullopt;
}

FormDialog::FormDialog(Form& form, bool japanese, QWidget* parent) : QDialog(parent), form_(form) {
  // What the user reads is in the user's language; the English texts stay the widgets' names.
  const int jp = japanese ? 1 : 0;
  auto shown = [jp](const std::string& english) { return QString::fromStdString(DialogText(english, jp)); };
  setWindowTitle(shown(form.title));
  auto* outer = new QVBoxLayout(this);
  auto* rows = new QFormLayout;
  outer->addLayout(rows);
  for (const FormField& f : form.fields) {
    const QString label = QString::fromStdString(f.label);
    const QString text = shown(f.label);
    QWidget* editor = nullptr;
    switch (f.kind) {
      case FormField::Kind::Number:
      case FormField::Kind::Integer:
      case FormField::Kind::Text: {
        auto* e = new QLineEdit(this);
        e->setText(f.kind == FormField::Kind::Text ? QString::fromStdString(FieldText(f))
                                                   : InitialText(f));
        rows->addRow(text, e);
        editor = e;
        break;
      }
      case FormField::Kind::Check: {
        auto* b = new QCheckBox(text, this);
        double v = 0;
        GetFieldValue(f, v);
        b->setChecked(v != 0);
        rows->addRow(b);
        editor = b;
        break;
      }
      case FormField::Kind::Radio: {
        auto* box = new QGroupBox(text, this);
        auto* lay = new QVBoxLayout(box);
        // The group is a child of the box so that Reload and Store can find it from editors_ with
        // findChild. Its button ids are the option indexes, which are also the field's value.
        auto* group = new QButtonGroup(box);
        double v = 0;
        GetFieldValue(f, v);
        for (size_t i = 0; i < f.options.size(); ++i) {
          auto* r = new QRadioButton(shown(f.options[i]), box);
          r->setObjectName(QString::fromStdString(f.options[i]));
          group->addButton(r, static_cast<int>(i));
          r->setChecked(static_cast<int>(i) == static_cast<int>(v));
          lay->addWidget(r);
        }
        rows->addRow(box);
        editor = box;
        break;
      }
      case FormField::Kind::ReadOnly:
        rows->addRow(new QLabel(text, this));
        break;
      case FormField::Kind::Button: {
        auto* b = new QPushButton(text, this);
        b->setObjectName(label);
        // Otherwise Enter in a line edit could press this button instead of OK.
        b->setAutoDefault(false);
        if (f.onPress) {
          // The position is worked out from the element's address, and the lambda keeps that index
          // rather than the loop's reference.
          const size_t index = static_cast<size_t>(&f - form.fields.data());
          connect(b, &QPushButton::clicked, this, [this, index] {
            form_.fields[index].onPress();
            // The handler may have changed several fields, so all editors are refreshed; typed
            // text not yet stored is replaced.
            Reload();
          });
        }
        rows->addRow(b);
        break;
      }
    }
    if (editor) editor->setObjectName(label);
    // Read-only and button rows add a nullptr, which keeps the indexes in step with the fields.
    editors_.push_back(editor);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(shown("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(shown("Cancel"));
  // accept is virtual, so this connection reaches FormDialog::accept and its checks.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  outer->addWidget(buttons);
}

void FormDialog::Reload() {
  for (size_t i = 0; i < form_.fields.size(); ++i) {
    const FormField& f = form_.fields[i];
    double v = 0;
    switch (f.kind) {
      case FormField::Kind::Number:
      case FormField::Kind::Integer:
        static_cast<QLineEdit*>(editors_[i])->setText(InitialText(f));
        break;
      case FormField::Kind::Text:
        static_cast<QLineEdit*>(editors_[i])->setText(QString::fromStdString(FieldText(f)));
        break;
      case FormField::Kind::Check:
        GetFieldValue(f, v);
        static_cast<QCheckBox*>(editors_[i])->setChecked(v != 0);
        break;
      case FormField::Kind::Radio:
        GetFieldValue(f, v);
        // A value without a matching option leaves the present choice as it is.
        if (auto* group = editors_[i]->findChild<QButtonGroup*>())
          if (auto* b = group->button(static_cast<int>(v))) b->setChecked(true);
        break;
      default:
        break;
    }
  }
}

std::optional<QString> FormDialog::Store() {
  std::vector<double> values(form_.fields.size(), 0.0);
  // Check everything before writing anything, so a refused field leaves all values as they were.
  for (size_t i = 0; i < form_.fields.size(); ++i) {
    const FormField& f = form_.fields[i];
    // Only numbers can be refused; the other kinds are taken as they stand.
    if (f.kind != FormField::Kind::Number && f.kind != FormField::Kind::Integer) continue;
    auto* e = static_cast<QLineEdit*>(editors_[i]);
    if (auto refusal = CheckFieldText(f, e->text(), values[i])) {
      e->setFocus();
      e->selectAll();
      return refusal;
    }
  }
  // A double of 1/3 is shown as 0.333333333333333, and storing that text would alter it. Comparing
  // with InitialText works because the field still holds the value that was shown.
  for (size_t i = 0; i < form_.fields.size(); ++i) {
    FormField& f = form_.fields[i];
    switch (f.kind) {
      case FormField::Kind::Number:
      case FormField::Kind::Integer:
        // A number left as it was shown keeps its exact value.
        if (static_cast<QLineEdit*>(editors_[i])->text() != InitialText(f)) SetFieldValue(f, values[i]);
        break;
      case FormField::Kind::Text:
        SetFieldText(f, static_cast<QLineEdit*>(editors_[i])->text().toStdString());
        break;
      case FormField::Kind::Check:
        SetFieldValue(f, static_cast<QCheckBox*>(editors_[i])->isChecked() ? 1.0 : 0.0);
        break;
      case FormField::Kind::Radio: {
        const auto group = editors_[i]->findChild<QButtonGroup*>();
        // checkedId is -1 when no button is chosen; the field then keeps its value.
        if (group && group->checkedId() >= 0) SetFieldValue(f, group->checkedId());
        break;
      }
      default:
        break;
    }
  }
  return std::nullopt;
}

// Returning without calling QDialog::accept is what keeps the dialog open after a refusal.
void FormDialog::accept() {
  if (auto refusal = Store()) {
    QMessageBox::warning(this, windowTitle(), *refusal);
    return;
  }
  QDialog::accept();
}

}  // namespace tavrin
