/*
 * Checks the two dialogs that set how Vs is derived from N and Vp from Vs. Each command fills a
 * form from the analysis data, lets the host edit it, and on OK stores the coefficients and
 * redraws. Two plain tests follow the stored values into the conversion functions; a parameterized
 * suite then runs the same "Default" scenarios on both dialogs, ending once with OK and once with
 * Cancel.
 */
#include "editing/velocity_relations_command.h"

#include <gtest/gtest.h>

#include "core/conversions.h"
#include "support/scripted_host.h"

namespace tavrin {
namespace {

void Press(Form& f, const std::string& label) {
  FormField* b = f.Find(label);
  // A failed assertion leaves only this helper, not the test that called it, but it does prevent a
  // call through a missing button or handler.
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->kind, FormField::Kind::Button);
  ASSERT_TRUE(b->onPress);
  b->onPress();
}

double Value(const Form& f, const std::string& label) {
  double v = 0;
  const FormField* field = f.Find(label);
  // The field is tested before it is dereferenced, so a missing label is reported and 0 returned
  // instead of a crash. An ASSERT cannot be used here because the function returns a value.
  EXPECT_TRUE(field && GetFieldValue(*field, v)) << label;
  return v;
}

TEST(NvRelation, OkStoresTheExponentAndFactorUsedByTheConversion) {
  auto s = MakeSession();
  test::ScriptedHost host;
  // The entry beside "VS=" is stored as the exponent and the one beside "* N +" as the factor.
  host.Form("N and Vs ", {{"VS=", 0.25}, {"* N +", 80.0}});
  EXPECT_EQ(NvRelationCommand(*s, host), CommandResult::kDone);
  EXPECT_FLOAT_EQ(s->data.nvExponent, 0.25f);
  EXPECT_FLOAT_EQ(s->data.nvFactor, 80.0f);
  EXPECT_EQ(host.redraws, 1);
  // Vs = 80 N^0.25 m/s: N = 16 gives 160 m/s.
  EXPECT_NEAR(VsFromN(16.0f, s->data.nvExponent, s->data.nvFactor), 0.160f, 1e-6);
}

TEST(VpRelation, OkStoresTheLineAndInvalidatesTheTheoreticalCurve) {
  auto s = MakeSession();
  s->data.theoryValid = 1;
  test::ScriptedHost host;
  host.Form("Vp and Vs", {{"VP=", 2.0}, {"* VS +", 1.0}});
  EXPECT_EQ(VpRelationCommand(*s, host), CommandResult::kDone);
  // Vp enters the theoretical curve, so a curve computed with the old line must no longer count as
  // valid.
  EXPECT_EQ(s->data.theoryValid, 0);
  EXPECT_EQ(host.redraws, 1);
  EXPECT_FLOAT_EQ(VpFromVs(s->data, 0.5f), 2.0f);  // 2 x 0.5 + 1
}

// One row per dialog: its title, the two coefficient labels, the unit and the defaults, and the
// fields of the analysis it edits.
struct DialogCase {
  const char* title;
  const char* first;
  const char* second;
  const char* unit;
  float defaultFirst, defaultSecond;
  CommandResult (*command)(Session&, Host&);
  // Member pointers let one test body reach the fields of either relation through s->data.*field.
  float AnalysisData::*firstField;
  float AnalysisData::*secondField;
  int AnalysisData::*kindField;
};

const DialogCase kDialogs[] = {
    {"N and Vs ", "VS=", "* N +", "m/sec", 0.314f, 97.0f, NvRelationCommand,
     &AnalysisData::nvExponent, &AnalysisData::nvFactor, &AnalysisData::nvRelationKind},
    {"Vp and Vs", "VP=", "* VS +", "km/sec", 1.11f, 1.29f, VpRelationCommand,
     &AnalysisData::vpSlope, &AnalysisData::vpIntercept, &AnalysisData::vpRelationKind},
};

class RelationDialogs : public ::testing::TestWithParam<DialogCase> {
 protected:
  void SetUp() override {
    s = MakeSession();
    // These start values differ from the typed 9.0 and from both sets of defaults, so any store is
    // noticeable.
    s->data.*GetParam().firstField = 0.5f;
    s->data.*GetParam().secondField = 120.0f;
  }
  // Types a value, presses "Default" and checks the fields show the defaults.
  std::function<void(Form&)> TypeThenDefault() {
    // The row is copied into the lambda, which is called only after this function has returned.
    const DialogCase c = GetParam();
    return [c](Form& f) {
      EXPECT_NE(f.Find("Linear"), nullptr);
      EXPECT_NE(f.Find(c.unit), nullptr);
      // Without a typed value a "Default" button that did nothing could go unnoticed if the field
      // already held the default.
      SetFieldValue(*f.Find(c.first), 9.0);
      Press(f, "Default");
      EXPECT_FLOAT_EQ(static_cast<float>(Value(f, c.first)), c.defaultFirst);
      EXPECT_FLOAT_EQ(static_cast<float>(Value(f, c.second)), c.defaultSecond);
      EXPECT_EQ(Value(f, "Linear"), 0.0);
    };
  }
  std::unique_ptr<Session> s;
};

TEST_P(RelationDialogs, DefaultThenOkStoresTheDefaults) {
  const DialogCase& c = GetParam();
  test::ScriptedHost host;
  host.FormWith(c.title, TypeThenDefault());
  EXPECT_EQ(c.command(*s, host), CommandResult::kDone);
  EXPECT_FLOAT_EQ(s->data.*c.firstField, c.defaultFirst);
  EXPECT_FLOAT_EQ(s->data.*c.secondField, c.defaultSecond);
  EXPECT_EQ(s->data.*c.kindField, 0);
}

// A user who edits the dialog, presses "Default" and then closes it with Cancel.
struct CancellingHost : test::ScriptedHost {
  // Must be set before the command runs, since calling an empty std::function throws.
  std::function<void(tavrin::Form&)> before;
  bool Edit(tavrin::Form& f) override {
    // This override replaces the scripted one, so it records the title itself for the check on
    // formsShown.
    formsShown.push_back(f.title);
    before(f);
    return false;
  }
};

TEST_P(RelationDialogs, DefaultThenCancelChangesNothing) {
  const DialogCase& c = GetParam();
  CancellingHost host;
  // "Default" may change the form only; had it written to the session directly, Cancel could not
  // leave 0.5 and 120 in place.
  host.before = TypeThenDefault();
  s->data.theoryValid = 1;
  EXPECT_EQ(c.command(*s, host), CommandResult::kCancelled);
  EXPECT_EQ(host.formsShown, std::vector<std::string>{c.title});
  EXPECT_FLOAT_EQ(s->data.*c.firstField, 0.5f);
  EXPECT_FLOAT_EQ(s->data.*c.secondField, 120.0f);
  EXPECT_EQ(s->data.theoryValid, 1);
  EXPECT_EQ(host.redraws, 0);
}

INSTANTIATE_TEST_SUITE_P(BothRelations, RelationDialogs, ::testing::ValuesIn(kDialogs));

}  // namespace
}  // namespace tavrin
