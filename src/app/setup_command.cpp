#include "app/setup_command.h"

#include "platform/form.h"

namespace tavrin {

int SetupCommand(Session& s, Host& host) {
  int modes = s.data.modeCount;
  int higher = s.data.showHigherModes;
  int japanese = s.japaneseMessages == 1 ? 1 : 0;
  Form form("Setup");
  form.Integer("Number of mode = ", modes, 1, 20)
      .Check("Show higher mode curves and amplitude", higher)
      .Check("Japanese messages", japanese);
  if (!host.Edit(form)) return 0;
  s.data.modeCount = modes;
  s.data.showHigherModes = higher;
  s.japaneseMessages = japanese;
  return 1;
}

}  // namespace tavrin
