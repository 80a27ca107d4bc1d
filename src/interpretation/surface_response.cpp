#include "interpretation/surface_response.h"

#include <cmath>

namespace tavrin {

namespace {

using C = std::complex<float>;
const C kI(0.0f, 1.0f);

// 2 x 2 complex matrix acting on (P, S) potential amplitudes: row = outgoing, column = incident.
struct M2 {
  C a11, a12, a21, a22;
};

M2 operator*(const M2& x, const M2& y) {
  return {x.a11 * y.a11 + x.a12 * y.a21, x.a11 * y.a12 + x.a12 * y.a22,
          x.a21 * y.a11 + x.a22 * y.a21, x.a21 * y.a12 + x.a22 * y.a22};
}
M2 operator+(const M2& x, const M2& y) { return {x.a11 + y.a11, x.a12 + y.a12, x.a21 + y.a21, x.a22 + y.a22}; }
M2 IdentityMinus(const M2& x) { return {C(1.0f) - x.a11, -x.a12, -x.a21, C(1.0f) - x.a22}; }
// Closed-form inverse: adjugate over determinant.
M2 Inverse(const M2& x) {
  const C det = x.a11 * x.a22 - x.a12 * x.a21;
  return {x.a22 / det, -x.a12 / det, -x.a21 / det, x.a11 / det};
}
M2 Diagonal(C d1, C d2) { return {d1, C(0.0f), C(0.0f), d2}; }

// Velocity with attenuation Q and its dispersion about the reference frequency.
C ComplexVelocity(float v, float q, float f, float fRef) {
  const float pi = 3.14159265f;
  const C damped = v * (C(1.0f) + kI / (2.0f * q)) / (1.0f + 1.0f / (4.0f * q * q));
  return damped / (1.0f - std::log(f / fRef) / (pi * q));
}

// Vertical wavenumber: principal root, taken with a non-positive imaginary part so that the
// wave decays in the direction it travels.
C Vertical(C kTotal, C kHorizontal) {
  C nu = std::sqrt(kTotal * kTotal - kHorizontal * kHorizontal);
  if (nu.imag() > 0.0f) nu = -nu;
  return nu;
}

struct Medium {
  C rho, mu, qa, qb;
};

// Reflection and transmission matrices of the welded interface between medium 1 (above) and
// medium 2 (below) for horizontal slowness p.
struct Interface {
  M2 rd, ru, td, tu;
};

Interface InterfaceMatrices(const Medium& m1, const Medium& m2, C p) {
  const C p2 = p * p;
  const C g = 2.0f * (m2.mu - m1.mu);
  const C ka = m2.rho - m1.rho - g * p2;
  const C kb = m2.rho - g * p2;
  const C kc = m1.rho + g * p2;
  const C qa1 = m1.qa, qb1 = m1.qb, qa2 = m2.qa, qb2 = m2.qb;
  const C rr = m1.rho * m2.rho;
  const C e = kb * qa1 + kc * qa2;
  const C f = kb * qb1 + kc * qb2;
  const C gg = ka - g * qa1 * qb2;
  const C h = ka - g * qa2 * qb1;
  const C all4 = g * g * p2 * qa1 * qb1 * qa2 * qb2;
  const C d = ka * ka * p2 + kb * kb * qa1 * qb1 + kc * kc * qa2 * qb2 + all4 + rr * (qa1 * qb2 + qa2 * qb1);

  Interface m;
  const C down = kb * kb * qa1 * qb1 - kc * kc * qa2 * qb2 - ka * ka * p2 + all4;
  const C downMix = ka * kb + kc * g * qa2 * qb2;
  m.rd = {(down + rr * (qa1 * qb2 - qa2 * qb1)) / d, 2.0f * p * qb1 * downMix / d,
          -2.0f * p * qa1 * downMix / d, (down - rr * (qa1 * qb2 - qa2 * qb1)) / d};
  const C up = kc * kc * qa2 * qb2 - kb * kb * qa1 * qb1 - ka * ka * p2 + all4;
  const C upMix = ka * kc + kb * g * qa1 * qb1;
  m.ru = {(up + rr * (qa2 * qb1 - qa1 * qb2)) / d, 2.0f * p * qb2 * upMix / d,
          -2.0f * p * qa2 * upMix / d, (up - rr * (qa2 * qb1 - qa1 * qb2)) / d};
  const C r1 = 2.0f * m1.rho, r2 = 2.0f * m2.rho;
  m.td = {r1 * qa1 * f / d, r1 * p * qb1 * gg / d, -r1 * p * qa1 * h / d, r1 * qb1 * e / d};
  m.tu = {r2 * qa2 * f / d, r2 * p * qb2 * h / d, -r2 * p * qa2 * gg / d, r2 * qb2 * e / d};
  return m;
}

}  // namespace

std::vector<ResponseLayer> ResponseStack(const std::vector<AmplificationLayer>& model) {
  std::vector<ResponseLayer> stack;
  stack.reserve(model.size() + 1);
  stack.push_back({0.0f, 0.34f, 0.001f, 0.0013f, 9999.0f, 9999.0f});  // air
  for (const auto& l : model)
    stack.push_back({l.thickness * 0.001f, l.vp * 0.001f, l.vs * 0.001f, l.density * 0.001f, l.qp, l.qs});
  if (stack.size() > 1) stack.back().thickness = 0.0f;
  return stack;
}

SurfaceMotion SurfaceResponse(std::span<const ResponseLayer> stack, float f, float fRef,
                              float thetaDeg, IncidentWave wave) {
  const int n = static_cast<int>(stack.size()) - 1;  // index of the half-space
  if (n < 1) return {};
  const float w = 6.2831855f * f;

  std::vector<C> alpha(n + 1), beta(n + 1), nuP(n + 1), nuS(n + 1);
  std::vector<Medium> media(n + 1);
  for (int j = 0; j <= n; ++j) {
    alpha[j] = ComplexVelocity(stack[j].vp, stack[j].qp, f, fRef);
    beta[j] = ComplexVelocity(stack[j].vs, stack[j].qs, f, fRef);
  }
  const float vRef = wave == IncidentWave::S ? beta[n].real() : alpha[n].real();
  const C k(std::sin(thetaDeg * 3.14159265f / 180.0f) * w / vRef, 0.0f);
  const C p = k / w;
  for (int j = 0; j <= n; ++j) {
    nuP[j] = Vertical(w / alpha[j], k);
    nuS[j] = Vertical(w / beta[j], k);
    media[j] = {C(stack[j].density), stack[j].density * beta[j] * beta[j], nuP[j] / w, nuS[j] / w};
  }

  // Interface j lies between layers j-1 and j.
  std::vector<Interface> at(n + 1);
  for (int j = 1; j <= n; ++j) at[j] = InterfaceMatrices(media[j - 1], media[j], p);

  // Downward recursion: rHat is the reflection of everything above interface j for waves
  // arriving from below; the product collects the upgoing propagators from the half-space up.
  M2 rHat = at[1].ru;
  M2 b = at[1].tu;
  for (int j = 1; j <= n - 1; ++j) {
    const float h = stack[j].thickness;
    const M2 phase = Diagonal(std::exp(-kI * nuP[j] * h), std::exp(-kI * nuS[j] * h));
    const M2 rTilde = phase * rHat * phase;
    const Interface& next = at[j + 1];
    b = b * (phase * Inverse(IdentityMinus(next.rd * rTilde)) * next.tu);
    rHat = next.ru + next.td * Inverse(IdentityMinus(rTilde * next.rd)) * rTilde * next.tu;
  }

  // Upgoing wave of unit displacement in the half-space.
  const C phi0 = wave == IncidentWave::P ? C(1.0f) / (kI * (w / alpha[n])) : C(0.0f);
  const C psi0 = wave == IncidentWave::S ? C(1.0f) / (kI * (w / beta[n])) : C(0.0f);
  const C phi = b.a11 * phi0 + b.a12 * psi0;
  const C psi = b.a21 * phi0 + b.a22 * psi0;
  return {-kI * k * phi - kI * nuS[0] * psi, kI * nuP[0] * phi - kI * k * psi};
}

}  // namespace tavrin
