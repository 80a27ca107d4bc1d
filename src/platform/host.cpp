/*
 * Provides the fallback step question through Edit: Cancel gives 0, even with the box ticked.
 */
#include "platform/host.h"

namespace tavrin {

int Host::ConfirmStep(const StepQuestion& q) {
  Form form{std::string(q.title.en)};
  form.ReadOnly(std::string(q.text.en));
  int back = 0;
  form.Check(std::string(q.back.en), back).Key("step.back");
  if (!Edit(form)) return 0;
  return back ? -1 : 1;
}

}  // namespace tavrin
