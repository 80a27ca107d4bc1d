/*
 * Builds dialogs as lists of fields that point at the caller's variables, and lets a front end
 * without dialogs fill them from name and value pairs. Each adding method appends one field and
 * returns the form, so Key applies to whatever was added last. Answers are written straight
 * through the stored pointers, so the variables must outlive the form's use. AnswerForm does no
 * range check while writing; its result goes to AnswerOutOfRange, which looks at the stored values
 * afterwards.
 */
#include "platform/form.h"

#include <cstdlib>

#include "platform/c_locale.h"

#include <cstdio>

namespace tavrin {

namespace {

// The pointer's type selects the variant alternative, and GetFieldValue and SetFieldValue later
// convert by that alternative, not by kind.
template <typename T>
FormField MakeField(FormField::Kind kind, std::string label, T* target, double lo, double hi) {
  FormField f;
  f.kind = kind;
  f.label = std::move(label);
  f.min = lo;
  f.max = hi;
  f.target = target;
  return f;
}

}  // namespace

Form& Form::Number(std::string label, double& v, double lo, double hi) {
  fields.push_back(MakeField(FormField::Kind::Number, std::move(label), &v, lo, hi));
  return *this;
}

Form& Form::Number(std::string label, float& v, double lo, double hi) {
  fields.push_back(MakeField(FormField::Kind::Number, std::move(label), &v, lo, hi));
  return *this;
}

Form& Form::Integer(std::string label, int& v, int lo, int hi) {
  fields.push_back(MakeField(FormField::Kind::Integer, std::move(label), &v, lo, hi));
  return *this;
}

Form& Form::Text(std::string label, std::string& v) {
  fields.push_back(MakeField(FormField::Kind::Text, std::move(label), &v, 0, 0));
  return *this;
}

Form& Form::Check(std::string label, int& v) {
  fields.push_back(MakeField(FormField::Kind::Check, std::move(label), &v, 0, 1));
  return *this;
}

Form& Form::Radio(std::string label, int& v, std::vector<std::string> options) {
  // Options count from 0, so three of them give the range 0 to 2. The size must be read before the
  // list is moved into the field.
  const double last = static_cast<double>(options.size()) - 1;
  fields.push_back(MakeField(FormField::Kind::Radio, std::move(label), &v, 0, last));
  fields.back().options = std::move(options);
  return *this;
}

Form& Form::ReadOnly(std::string label) {
  FormField f;
  f.kind = FormField::Kind::ReadOnly;
  f.label = std::move(label);
  fields.push_back(std::move(f));
  return *this;
}

Form& Form::Button(std::string label, int id) {
  FormField f;
  f.kind = FormField::Kind::Button;
  f.label = std::move(label);
  f.id = id;
  fields.push_back(std::move(f));
  return *this;
}

Form& Form::Button(std::string label, std::function<void()> onPress, int id) {
  Button(std::move(label), id);
  fields.back().onPress = std::move(onPress);
  return *this;
}

// Field labels in the whole form take precedence over option labels, and the first match wins
// among equals. The result points into the fields vector, so adding another field can invalidate
// it.
FormField* Form::Find(std::string_view label) {
  for (auto& f : fields)
    if (f.label == label) return &f;
  for (auto& f : fields)
    for (const auto& o : f.options)
      if (o == label) return &f;
  return nullptr;
}

const FormField* Form::Find(std::string_view label) const {
  return const_cast<Form*>(this)->Find(label);
}

Form& Form::Key(std::string key, std::vector<std::string> optionKeys) {
  // Calling back() on an empty vector would be undefined.
  if (fields.empty()) return *this;
  fields.back().key = std::move(key);
  fields.back().optionKeys = std::move(optionKeys);
  return *this;
}

const FormField* Form::FindKey(std::string_view key) const { return const_cast<Form*>(this)->FindKey(key); }

FormField* Form::FindKey(std::string_view key) {
  // Fields never given a key hold an empty one, so an empty name would otherwise match the first
  // of them.
  if (key.empty()) return nullptr;
  for (auto& f : fields)
    if (f.key == key) return &f;
  for (auto& f : fields)
    for (const auto& o : f.optionKeys)
      if (o == key) return &f;
  return nullptr;
}

bool GetFieldValue(const FormField& f, double& out) {
  if (auto p = std::get_if<double*>(&f.target)) return out = **p, true;
  if (auto p = std::get_if<float*>(&f.target)) return out = **p, true;
  if (auto p = std::get_if<int*>(&f.target)) return out = **p, true;
  return false;
}

bool SetFieldValue(FormField& f, double v) {
  if (auto p = std::get_if<double*>(&f.target)) return **p = v, true;
  if (auto p = std::get_if<float*>(&f.target)) return **p = static_cast<float>(v), true;
  // The cast drops the fraction: 2.7 is stored as 2.
  if (auto p = std::get_if<int*>(&f.target)) return **p = static_cast<int>(v), true;
  return false;
}

std::string FieldText(const FormField& f) {
  if (auto p = std::get_if<std::string*>(&f.target)) return **p;
  double v = 0;
  if (!GetFieldValue(f, v)) return {};
  char buf[64];
  // %g keeps six significant digits, so 1234567 becomes 1.23457e+06.
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

bool SetFieldText(FormField& f, const std::string& text) {
  if (auto p = std::get_if<std::string*>(&f.target)) return **p = text, true;
  return false;
}

// Both limits count as inside. NaN fails the comparisons and is therefore out of range.
bool FieldInRange(const FormField& f, double v) { return v >= f.min && v <= f.max; }

std::vector<bool> AnswerForm(Form& form, const std::vector<std::pair<std::string, std::string>>& values) {
  std::vector<bool> named(values.size(), false);
  for (std::size_t k = 0; k < values.size(); ++k) {
    const auto& [name, value] = values[k];
    FormField* f = form.FindKey(name);
    // Remembers which lookup succeeded, so that a radio group compares the name with its option
    // keys or its option labels accordingly.
    const bool byKey = f != nullptr;
    if (!f) f = form.Find(name);
    if (!f) continue;
    named[k] = true;
    if (f->kind == FormField::Kind::Radio) {
      const std::vector<std::string>& choices = byKey ? f->optionKeys : f->options;
      // With choices a, b and c, an entry named b stores index 1; its value is not read here.
      for (size_t i = 0; i < choices.size(); ++i)
        if (choices[i] == name) SetFieldValue(*f, static_cast<double>(i));
      // Named by the group itself, the entry carries the index as its value: "2" picks the third
      // option.
      if ((byKey ? f->key : f->label) == name) {
        ScopedCLocale c;
        SetFieldValue(*f, std::atof(value.c_str()));
      }
    } else if (f->kind == FormField::Kind::Text) {
      SetFieldText(*f, value);
    } else {
      // Without the switch, a comma-decimal locale would stop reading "0.5" at the point and give
      // 0. Text that is no number also stores 0.
      ScopedCLocale c;
      SetFieldValue(*f, std::strtod(value.c_str(), nullptr));
    }
  }
  return named;
}

std::string AnswerOutOfRange(const Form& form, const std::vector<std::pair<std::string, std::string>>& values,
                             const std::vector<bool>& named) {
  for (std::size_t k = 0; k < values.size() && k < named.size(); ++k) {
    const FormField* f = nullptr;
    if (named[k]) f = form.FindKey(values[k].first) ? form.FindKey(values[k].first) : form.Find(values[k].first);
    double v = 0.0;
    // Judges the value now held by the field, not the answer's text, so an unparsable number is
    // checked as 0.
    if (!f || (f->kind != FormField::Kind::Number && f->kind != FormField::Kind::Integer) || !GetFieldValue(*f, v) ||
        FieldInRange(*f, v))
      continue;
    char range[80];
    std::snprintf(range, sizeof range, "%g to %g", f->min, f->max);
    return "\"" + f->label + "\" takes " + range + ", not " + values[k].second;
  }
  return {};
}

}  // namespace tavrin
