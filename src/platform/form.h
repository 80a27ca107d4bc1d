#pragma once

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace tavrin {

// One field of a modal dialog, editing a value it refers to.
struct FormField {
  enum class Kind { Number, Integer, Text, Check, Radio, ReadOnly, Button };
  Kind kind = Kind::ReadOnly;
  std::string label;                 // as the dialog shows it
  std::vector<std::string> options;  // radio buttons, in order
  // Stable names by which a front end without dialogs fills the field (and chooses an option of
  // a radio group): they stay when a label's text is mended or translated.
  std::string key;
  std::vector<std::string> optionKeys;  // one per option, or empty
  double min = -1.0e300;             // accepted range of Number and Integer fields
  double max = 1.0e300;
  int id = 0;                        // control id where a Part gives one
  // Button: what pressing it does while the dialog stays open (e.g. "Default" refilling the
  // fields). Empty for buttons the front end handles itself.
  std::function<void()> onPress;
  // The edited value: Number edits a double or float, Integer/Check/Radio an int, Text a string.
  std::variant<std::monostate, double*, float*, int*, std::string*> target;
};

// A modal dialog described as data. Titles and labels are the English texts; they also serve as
// the keys by which a front end finds a field and its translation. Field helpers return *this so a form reads as a list.
struct Form {
  std::string title;
  std::vector<FormField> fields;

  explicit Form(std::string t = {}) : title(std::move(t)) {}

  Form& Number(std::string label, double& v, double lo = -1.0e300, double hi = 1.0e300);
  Form& Number(std::string label, float& v, double lo = -1.0e300, double hi = 1.0e300);
  Form& Integer(std::string label, int& v, int lo = -2147483647, int hi = 2147483647);
  Form& Text(std::string label, std::string& v);
  Form& Check(std::string label, int& v);
  Form& Radio(std::string label, int& v, std::vector<std::string> options);
  Form& ReadOnly(std::string label);
  Form& Button(std::string label, int id = 0);
  Form& Button(std::string label, std::function<void()> onPress, int id = 0);
  // Gives the field added last its stable key (and, for a radio group, one key per option).
  Form& Key(std::string key, std::vector<std::string> optionKeys = {});

  // The field with this label, or the radio group holding an option of this label; nullptr if none.
  FormField* Find(std::string_view label);
  const FormField* Find(std::string_view label) const;
  // The field with this key, or the radio group holding an option of this key; nullptr if none.
  FormField* FindKey(std::string_view key);
  const FormField* FindKey(std::string_view key) const;
};

// Reads and writes a field's value as a double (radio: the option index). Returns false when
// the field edits nothing.
bool GetFieldValue(const FormField& f, double& out);
bool SetFieldValue(FormField& f, double v);
// Text of a Text field, or the value formatted with %g.
std::string FieldText(const FormField& f);
bool SetFieldText(FormField& f, const std::string& text);
// True when the value lies inside the field's range.
bool FieldInRange(const FormField& f, double v);

// Answers a form from preset values, as a front end without dialogs does: each entry names a
// field by its key (a radio group by one of its option keys, which chooses that option, or by
// its own key with the option index as value). An entry that is no key of the form is taken as
// a label, the same way. Numbers are read in the "C" conventions.
// Entries naming no field of this form are left for other forms. Returns, entry by entry,
// whether it named a field of this form.
std::vector<bool> AnswerForm(Form& form, const std::vector<std::pair<std::string, std::string>>& values);

// After AnswerForm: the first answer that named (by `named`, as AnswerForm returned it) a Number
// or Integer field now holding a value outside the field's range, said as a message
// ("\"Depth =\" takes 0.001 to 1e+06, not 0.0001"); empty when every answer lies in range. A
// front end without dialogs refuses such a form, as the desktop dialog stays open on it.
std::string AnswerOutOfRange(const Form& form, const std::vector<std::pair<std::string, std::string>>& values,
                             const std::vector<bool>& named);

}  // namespace tavrin
