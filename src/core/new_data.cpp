#include "core/new_data.h"

namespace tavrin {

void ForgetTheory(AnalysisData& d, ViewState& v) {
  d.theoryValid = 0;
  v.showTheory = 0;
}

void ForgetDerivedFromPoints(AnalysisData& d, ViewState& v) {
  ForgetTheory(d, v);
  // The start values of the range: the next data scan takes the range of the data.
  d.constraintMinVelocity = 1.0e7f;
  d.constraintMaxVelocity = 0.0f;
}

void ForgetPreviousLine(AnalysisData& d, ViewState& v, PsLog& ps) {
  ForgetDerivedFromPoints(d, v);
  ps.loaded = false;
}

}  // namespace tavrin
