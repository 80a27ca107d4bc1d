/*
 * Lets the user edit the coefficients of the N-Vs and Vp-Vs relations through one shared dialog
 * routine. Each command copies its fields from the session into a RelationValues, calls
 * EditRelation and stores the values back after OK. Only the Vp command also marks the theoretical
 * curve as invalid.
 */
#include "editing/velocity_relations_command.h"

namespace tavrin {

namespace {

// The values a relation dialog edits: a kind and two coefficients. The dialog works on a copy,
// so that "Default" and any typing change nothing until OK.
struct RelationValues {
  // The radio group offers Linear alone, and both sets of defaults store 0 for it.
  int kind = 0;
  float first = 0.0f;
  float second = 0.0f;
};

struct RelationDialog {
  const char* title;
  const char* firstLabel;
  const char* secondLabel;
  const char* unit;
  RelationValues defaults;
};

// The Default button's lambda holds edited and dialog by reference, so both must outlive the form.
// The caller's values are written only after host.Edit returns true.
bool EditRelation(Host& host, const RelationDialog& dialog, RelationValues& values) {
  RelationValues edited = values;
  Form form(dialog.title);
  form.Radio("", edited.kind, {"Linear"})
      .Key("relation.kind", {"relation.kind.linear"})
      .Number(dialog.firstLabel, edited.first)
      .Key("relation.first")
      .Number(dialog.secondLabel, edited.second)
      .Key("relation.second")
      .ReadOnly(dialog.unit)
      .Button("Default", [&edited, &dialog] { edited = dialog.defaults; })
      .Key("relation.default");
  if (!host.Edit(form)) return false;
  values = edited;
  return true;
}

}  // namespace

CommandResult NvRelationCommand(Session& s, Host& host) {
  AnalysisData& d = s.data;
  const RelationDialog dialog{"N and Vs ", "VS=", "* N +", "m/sec", {0, 0.314f, 97.0f}};
  // The order matters: first is the exponent and second the factor, here and in the store back
  // below.
  RelationValues v{d.nvRelationKind, d.nvExponent, d.nvFactor};
  if (!EditRelation(host, dialog, v)) return CommandResult::kCancelled;
  d.nvRelationKind = v.kind;
  d.nvExponent = v.first;
  d.nvFactor = v.second;
  host.Redraw();
  return CommandResult::kDone;
}

CommandResult VpRelationCommand(Session& s, Host& host) {
  AnalysisData& d = s.data;
  // With the default coefficients, a Vs of 0.5 km/s gives Vp = 1.11 x 0.5 + 1.29 = 1.845 km/s.
  const RelationDialog dialog{"Vp and Vs", "VP=", "* VS +", "km/sec", {0, 1.11f, 1.29f}};
  RelationValues v{d.vpRelationKind, d.vpSlope, d.vpIntercept};
  if (!EditRelation(host, dialog, v)) return CommandResult::kCancelled;
  d.vpRelationKind = v.kind;
  d.vpSlope = v.first;
  d.vpIntercept = v.second;
  d.theoryValid = 0;  // the theoretical curve depends on Vp
  host.Redraw();
  return CommandResult::kDone;
}

}  // namespace tavrin
