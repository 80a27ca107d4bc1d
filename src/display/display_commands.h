#pragma once

#include "core/command_ids.h"
#include "core/results.h"
#include "core/session.h"
#include "platform/host.h"

namespace tavrin {

// Commands of the view's display: each asks through `host`, changes the session and redraws.
// They return 0 when done and -1 when cancelled or not applicable.

// "Axis configulation": edits the axis block of the plot shown (display mode 3: dispersion
// block; 4, 5, 6: model block) and recounts its ticks.
int AxisConfigurationCommand(Session& s, Host& host);

// "Dispersion curves": plot style, shift, quality line and the log-frequency setting.
int DispersionCurvesCommand(Session& s, Host& host);

// Toolbar zoom of the plot shown: the vertical or horizontal scale of the waveform display
// (mode 0), the dispersion plot (mode 3) or the model plots (any other mode), by 1.5 or 2/3.
// commandId: cmd::kWider, kNarrower, kTaller, kShorter, kGainUp or kGainDown; -1 for any other id.
int ScaleCommand(Session& s, Host& host, int commandId);
int ZoomHorizontalInCommand(Session& s, Host& host);
int ZoomHorizontalOutCommand(Session& s, Host& host);
int ZoomVerticalInCommand(Session& s, Host& host);
int ZoomVerticalOutCommand(Session& s, Host& host);
int GainUpCommand(Session& s, Host& host);
int GainDownCommand(Session& s, Host& host);

// Display toggles.
CommandResult ShowNValueCommand(Session& s, Host& host);     // toggles showNValue
CommandResult ShowPVelocityCommand(Session& s, Host& host);  // toggles showPVelocity
CommandResult ShowPsResultCommand(Session& s, Host& host);   // toggles the PS-logging loaded flag
CommandResult ShowAllCurvesCommand(Session& s, Host& host);  // all curves <-> current curve
CommandResult ShowAllModelsCommand(Session& s, Host& host);  // all models <-> model

// "Show velocity model": the current model (DisplayMode::kModel).
CommandResult ShowVelocityModelCommand(Session& s, Host& host);
// Back to the plain dispersion display: theory hidden, DisplayMode::kCurves.
CommandResult ShowDispersionCommand(Session& s, Host& host);

// Toolbar input modes: each switches its mode on, or off (InputMode::kNone) when it is already on. Marking
// starts with every mark cleared.
CommandResult MovePointsModeCommand(Session& s, Host& host);  // InputMode::kMovePoints
CommandResult MoveLayersModeCommand(Session& s, Host& host);  // InputMode::kMoveLayers
CommandResult MarkPointsModeCommand(Session& s, Host& host);  // InputMode::kMarkPoints

}  // namespace tavrin
