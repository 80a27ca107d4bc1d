/*
 * Asks through a two-way radio form how incoming data is to be taken; Cancel comes back as its own
 * choice.
 */
#include "io/append_dialog_command.h"

namespace tavrin {

AppendChoice AskAppendData(Host& host) {
  int choice = 0;
  Form form("Append data");
  form.Radio("", choice, {"New data", "Append to present data"}).Key("append.choice", {"append.new", "append.append"});
  if (!host.Edit(form)) return AppendChoice::kCancel;
  return choice == 1 ? AppendChoice::kAppend : AppendChoice::kNew;
}

}  // namespace tavrin
