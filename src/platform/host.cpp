#include "platform/host.h"

namespace tavrin {

int Host::ConfirmStep(const StepQuestion& q) {
  Form form(q.title);
  form.ReadOnly(q.text);
  int back = 0;
  form.Check(q.back, back);
  if (!Edit(form)) return 0;
  return back ? -1 : 1;
}

}  // namespace tavrin
