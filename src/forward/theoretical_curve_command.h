#pragma once

// The commands of theoretical curves: "Comparison", stepping through a section's curves,
// "Calculate RMS for all data", "Theoretical dispersion curve" and "Example".
#include <filesystem>

#include "core/session.h"
#include "forward/theoretical_curve.h"
#include "platform/host.h"

namespace tavrin {

// "Comparison": the theoretical curve of the current model at the observed points, written to
// "dispersion_out.txt". Returns the solver result (0 also when there is no model).
int Compare(Session& s, Host& host);
// Toolbar: step to the next / previous curve of a section.
void NextCurve(Session& s, Host& host);
void PreviousCurve(Session& s, Host& host);
// "Calculate RMS for all data": pooled RMSE of every curve of the section, "rmse.txt".
// Returns the number of points compared.
int SectionRms(Session& s, Host& host);
// "Theoretical dispersion curve": a typed model of up to six layers against observed data.
int TheoreticalCurveCommand(Session& s, Host& host);
// Tells what ReadTheoryInput refused from a file, once.
void TellTheoryInputRefusals(Host& host, const TheoryInputRefusals& refused, const std::filesystem::path& file,
                             int japaneseMessages);
// "Example": the fixed four-layer test model on 0.01 .. 2 Hz.
int ExampleCommand(Session& s, Host& host);

}  // namespace tavrin
