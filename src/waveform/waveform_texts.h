/*
 * Holds the dialog labels, progress lines and error messages of the waveform commands as pairs of
 * English and Japanese text, from which the caller picks by the session's language flag. Many are
 * printf formats, so their conversions must agree in number, order and type with the arguments at
 * the call, and between the two languages where both carry a message.
 */
#pragma once

#include "platform/texts.h"

namespace tavrin::waveform_texts {

// Dialogs of the finite-difference command and of "Modeling(1D)".
inline constexpr Text kModelDialog{"1D model", ""};
inline constexpr Text kModelDepth{"Depth =", ""};
inline constexpr Text kModelFrequencyFrom{"Frequency", ""};
inline constexpr Text kModelFrequencyTo{"to", ""};
inline constexpr Text kModelFrequencyCount{"Number of frequency = ", ""};
inline constexpr Text kGriddingDialog{"Finite-difference gridding", ""};
inline constexpr Text kGridSize{"Grid size", ""};
inline constexpr Text kFdDialog{"Finite-difference calculation", ""};
inline constexpr Text kFdTime{"Time", ""};
inline constexpr Text kFdSourceFrequency{"Source frequency", ""};
inline constexpr Text kFdMaximumFrequency{"Maximum frequency", ""};
inline constexpr Text kFdWaveType{"Wave type", ""};
inline constexpr Text kFdPsv{"P-SV", ""};
inline constexpr Text kFdSh{"SH", ""};
inline constexpr Text kFdWaveletType{"Wavelet type", ""};
inline constexpr Text kFdRicker{"Ricker wavelet", ""};
inline constexpr Text kFdThreeRicker{"3 Ricker wavelet", ""};
inline constexpr Text kFdWindowed{"Windowed", ""};

// Finite-difference messages.
inline constexpr Text kFdGridSize{"nx=%d nz=%d nt=%d", ""};
inline constexpr Text kFdStep{" %d/%d %d", ""};
inline constexpr Text kFdSaved{"Waveform data has been saved into waveform_data.8hd", ""};
inline constexpr Text kWaveletUnknown{"Error: wavlet: ichoix = %d is not implemented.", ""};
// Both languages take the same single %f, the frequency in Hz.
inline constexpr Text kFdBadFrequency{"Source frequency %f Hz: it must be above 0", "震源周波数 %f Hz: 0 より大きくしてください"};
inline constexpr Text kFdNoModel{"No velocity model", "速度モデルがありません"};
inline constexpr Text kFdBadModel{"The velocity model cannot be put on the grid (layer %d)",
                                  "速度モデルを格子に置けません (層 %d)"};
// The time step is 0.0002 dx, so Vp dt / dx = 0.0002 Vp whatever the grid size.
inline constexpr Text kFdUnstable{"The time step is unstable for Vp = %.1f m/s (Vp dt/dx = %.3f, at most %.3f)",
                                  "Vp = %.1f m/s では時間刻みが不安定です (Vp dt/dx = %.3f, 上限 %.3f)"};
// The same ratio holds for Vs: with dt = 0.0002 dx, 500 m/s gives 0.1.
inline constexpr Text kFdUnstableSh{"The time step is unstable for Vs = %.1f m/s (Vs dt/dx = %.3f, at most %.3f)",
                                    "Vs = %.1f m/s では時間刻みが不安定です (Vs dt/dx = %.3f, 上限 %.3f)"};
inline constexpr Text kFdTooLong{"Time is too long: at most %d time steps", "時間が長すぎます: 最大 %d ステップ"};

// Genetic algorithm.
inline constexpr Text kGaDialog{"Genetic Alogorithm", ""};
inline constexpr Text kGaIteration{"Iteration", ""};
inline constexpr Text kGaPopulation{"Population", ""};
inline constexpr Text kGaBinaryDigits{"Binary digits", ""};
inline constexpr Text kGaCrossover{"Crossover probability", ""};
inline constexpr Text kGaMutation{"Mutation probability", ""};
// A zero entered here makes GaSeed read the clock.
inline constexpr Text kGaSeed{"Random seed (0: from the clock)", ""};
inline constexpr Text kGaModelDialog{"Velocity model inversion", ""};
// This and the next label belong to fields edited in percent, while the settings hold fractions.
inline constexpr Text kGaReverse{"Allowed velocity reverse", ""};
inline constexpr Text kGaArea{"Search area", ""};
inline constexpr Text kGaStart{" Start Genetic Algorithm ! ", ""};
inline constexpr Text kGaCurveNo{"curve=%d", ""};
// Generation, individual, its misfit, the running sum within the generation, and the smallest
// misfit of the run so far.
inline constexpr Text kGaIndividual{"%d %d %f %f minimum error=%f", ""};
inline constexpr Text kGaDispersionError{"Error in dispersion curve calculation !", ""};
// Takes the parameter count, the digits and the bit limit, for example 24, 30 and 700.
inline constexpr Text kGaTooManyBits{"%d parameters of %d bits do not fit in %d bits per individual",
                                     "%d 個のパラメータ x %d ビットは個体あたり %d ビットに収まりません"};
inline constexpr Text kGaTooManyLayers{"The model has %d layers; at most %d can be kept in the section",
                                       "モデルの層数 %d: 断面に保存できるのは %d 層までです"};
// Generation and individual count from 0, so the last of 10 generations shows as 9/10. Four
// velocities and then three thicknesses follow.
inline constexpr Text kGaVsHProgress{" Generation = %d/%d Population = %d/%d * %f %f %f %f * %f %f %f ", ""};
// The literal 1 to 4 are layer numbers, each followed by velocity and thickness except the fourth,
// which has only a velocity.
inline constexpr Text kGaVsHGeneration{" i=%d 1 %f %f 2 %f %f 3 %f %f 4 %f RMS=%f err=%f %d %d \n", ""};
// The %d after "in" is the index of the best individual, and the field after "Total err=" receives
// the generation's mean misfit. The closing newline separates the lines when they are joined for
// GA.txt.
inline constexpr Text kGaGeneration{" i=%d Minimum RMS= %f in %d Total err= %f %d %d Reject= %d \n", ""};

}  // namespace tavrin::waveform_texts
