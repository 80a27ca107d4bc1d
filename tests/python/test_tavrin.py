"""The Python module against values from outside the engine: the published validation case of
the solver, the Rayleigh velocity of a homogeneous half-space, the group velocity taken from the
phase curve by differences, and files written by hand."""
import math
import os
import tempfile
import threading
import unittest

import numpy as np

import tavrin

# Two layers (5 m and 10 m) over a half-space; density, Vs, Vp.
VALIDATION = dict(thickness=[5.0, 10.0, 0.0], vs=[200.0, 350.0, 600.0],
                  vp=[500.0, 1200.0, 1800.0], density=[1.8, 1.9, 2.0])
# Published fundamental-mode velocities (m/s, each within 0.1 m/s).
VALIDATION_FUNDAMENTAL = {5.0: 524.8, 10.0: 420.6, 20.0: 222.7, 40.0: 190.2}


class Dispersion(unittest.TestCase):
    def test_validation_case(self):
        f = sorted(VALIDATION_FUNDAMENTAL)
        c = tavrin.dispersion(frequencies=f, **VALIDATION)
        self.assertEqual(c.shape, (1, 4))
        for j, fj in enumerate(f):
            self.assertAlmostEqual(c[0, j], VALIDATION_FUNDAMENTAL[fj], delta=0.1)

    def test_higher_modes_at_40_hz(self):
        # Further roots of the secular function at 40 Hz lie at these velocities (within 0.5 m/s).
        c = tavrin.dispersion(frequencies=[39.0, 40.0], modes=5, **VALIDATION)
        np.testing.assert_allclose(c[:, 1], [190.2, 296.0, 355.7, 454.5, 565.3], atol=0.5)

    def test_homogeneous_half_space(self):
        # Poisson's ratio 1/4: c = Vs * sqrt(2 - 2/sqrt(3)) at every frequency.
        vs = 300.0
        c = tavrin.dispersion([8.0, 0.0], [vs, vs], [vs * math.sqrt(3.0)] * 2, [1.9, 1.9], [2.0, 10.0, 40.0])
        np.testing.assert_allclose(c[0], vs * math.sqrt(2.0 - 2.0 / math.sqrt(3.0)), rtol=2e-5)

    def test_frequencies_in_any_order_and_repeated(self):
        f = [20.0, 5.0, 10.0, 5.0, 40.0]
        c = tavrin.dispersion(frequencies=np.array(f), **VALIDATION)[0]
        for fj, cj in zip(f, c):
            self.assertAlmostEqual(cj, VALIDATION_FUNDAMENTAL[fj], delta=0.1)

    def test_more_frequencies_than_one_solver_run(self):
        f = np.linspace(3.0, 60.0, 1201)
        c = tavrin.dispersion(frequencies=f, **VALIDATION)[0]
        self.assertTrue(np.all(np.isfinite(c)))
        # The fundamental mode of a rising model falls with frequency.
        self.assertTrue(np.all(np.diff(c) < 1e-6))
        self.assertAlmostEqual(np.interp(20.0, f, c), 222.7, delta=0.2)

    def test_modes_without_roots_are_nan(self):
        # At 5 Hz only the fundamental mode lies below the half-space S velocity.
        c = tavrin.dispersion(frequencies=[5.0, 40.0], modes=3, **VALIDATION)
        self.assertTrue(math.isnan(c[1, 0]) and math.isnan(c[2, 0]))
        self.assertTrue(np.all(np.isfinite(c[:, 1])))

    def test_group_velocity_from_the_phase_curve(self):
        # U = c / (1 - (f / c) dc/df), dc/df by central differences of the phase velocities.
        f0, h = 12.0, 1e-3
        c = tavrin.dispersion(frequencies=[f0 - h, f0, f0 + h], **VALIDATION)[0]
        dcdf = (c[2] - c[0]) / (2 * h)
        expected = c[1] / (1.0 - f0 / c[1] * dcdf)
        phase, group = tavrin.dispersion(frequencies=[f0], group=True, **VALIDATION)
        self.assertEqual(group.shape, (1, 1))
        self.assertAlmostEqual(phase[0, 0], c[1], delta=1e-6 * c[1])
        self.assertAlmostEqual(group[0, 0], expected, delta=1e-3 * expected)

    def test_fast_search_and_reference_scan_agree_on_the_validation_case(self):
        f = np.linspace(4.0, 40.0, 37)
        fast = tavrin.dispersion(frequencies=f, modes=3, **VALIDATION)
        scan = tavrin.dispersion(frequencies=f, modes=3, reference_scan=True, **VALIDATION)
        np.testing.assert_allclose(fast, scan, rtol=1e-5, equal_nan=True)

    def test_bad_input_raises_value_error(self):
        cases = [
            dict(thickness=[5.0, 0.0], vs=[200.0, 400.0], vp=[500.0, 900.0], density=[1.8]),  # lengths
            dict(thickness=[0.0], vs=[200.0], vp=[500.0], density=[1.8]),  # half-space only
            dict(thickness=[5.0, 0.0], vs=[200.0, -400.0], vp=[500.0, 900.0], density=[1.8, 2.0]),
            dict(thickness=[float('nan'), 0.0], vs=[200.0, 400.0], vp=[500.0, 900.0], density=[1.8, 2.0]),
            dict(thickness=[5.0, 0.0], vs=[200.0, 400.0], vp=[150.0, 900.0], density=[1.8, 2.0]),
        ]
        for model in cases:
            with self.subTest(model=model), self.assertRaises(ValueError):
                tavrin.dispersion(frequencies=[10.0], **model)
        for bad in ([0.0], [-5.0], [float('inf')]):
            with self.subTest(frequencies=bad), self.assertRaises(ValueError):
                tavrin.dispersion(frequencies=bad, **VALIDATION)
        for modes in (0, 21):
            with self.subTest(modes=modes), self.assertRaises(ValueError):
                tavrin.dispersion(frequencies=[10.0], modes=modes, **VALIDATION)
        with self.assertRaises(ValueError):
            tavrin.dispersion(frequencies=[[10.0, 20.0]], **VALIDATION)

    def test_default_relations(self):
        # 1.11 Vs + 1290 m/s unless 1.8 Vs is larger; density 1.2475 + 0.3992 Vp - 0.026 Vp^2 (km/s).
        np.testing.assert_allclose(tavrin.default_vp([200.0, 2000.0]), [1512.0, 3600.0], rtol=1e-6)
        np.testing.assert_allclose(tavrin.default_density([1512.0]),
                                   [1.2475 + 0.3992 * 1.512 - 0.026 * 1.512 ** 2], rtol=1e-6)

    def test_threads_compute_alike(self):
        f = np.linspace(4.0, 40.0, 200)
        expected = tavrin.dispersion(frequencies=f, modes=2, **VALIDATION)
        results = [None] * 4

        def run(i):
            results[i] = tavrin.dispersion(frequencies=f, modes=2, **VALIDATION)

        threads = [threading.Thread(target=run, args=(i,)) for i in range(4)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        for r in results:
            np.testing.assert_array_equal(r, expected)


class Site(unittest.TestCase):
    def test_site_numbers_by_hand(self):
        # 5 m at 150, 10 m at 250, 10 m at 400 m/s over 900 m/s.
        s = tavrin.site([5.0, 10.0, 10.0, 0.0], [150.0, 250.0, 400.0, 900.0])
        self.assertAlmostEqual(s['vs30_mps'], 30.0 / (5 / 150 + 10 / 250 + 10 / 400 + 5 / 900), places=9)
        self.assertEqual((s['nehrp'], s['ec8']), ('D', 'C'))
        self.assertAlmostEqual(s['depth_to_800_mps_m'], 25.0)
        self.assertAlmostEqual(s['ground_period_s'], 4 * (5 / 150 + 10 / 250), places=5)
        self.assertEqual(s['ground_type'], 2)
        self.assertTrue(s['half_space_extended'])  # the half-space starts at 25 m
        self.assertTrue(not tavrin.site([40.0, 0.0], [200.0, 900.0])['half_space_extended'])
        shallow = tavrin.site([10.0, 0.0], [250.0, 900.0])
        self.assertEqual(shallow['ec8'], 'E')  # 10 m of soft soil over rock
        self.assertTrue(shallow['half_space_extended'])
        self.assertIsNone(tavrin.site([10.0, 0.0], [200.0, 400.0])['depth_to_800_mps_m'])
        with self.assertRaises(ValueError):
            tavrin.site([10.0, 0.0], [200.0, 0.0])

    def test_cli_json_carries_the_same_numbers(self):
        cli = os.environ.get('TAVRIN_CLI')
        if not cli:
            self.skipTest('TAVRIN_CLI not set')
        import json
        import subprocess
        with tempfile.TemporaryDirectory() as d:
            rst = os.path.join(d, 'a.rst')
            tavrin.write_result(rst, dict(vs_mps=[150.0, 250.0, 900.0], thickness_m=[5.0, 10.0, 0.0],
                                          vp_mps=[500.0, 900.0, 2000.0], density=[1.8, 1.9, 2.2]))
            out = os.path.join(d, 'a.json')
            subprocess.run([cli, 'site', rst, '--json', out], check=True, capture_output=True)
            with open(out) as f:
                j = json.load(f)
        s = tavrin.site([5.0, 10.0, 0.0], [150.0, 250.0, 900.0])
        for key in ('vs30_mps', 'vs10_mps', 'ground_period_s', 'depth_to_800_mps_m'):
            self.assertAlmostEqual(j[key], s[key], delta=1e-3, msg=key)
        self.assertEqual((j['nehrp'], j['ec8']), (s['nehrp'], s['ec8']))


class Invert1D(unittest.TestCase):
    # A rising three-layer site; its curve comes from the solver, whose own accuracy the
    # validation case above holds.
    TRUE = dict(thickness=[4.0, 8.0, 0.0], vs=[150.0, 250.0, 400.0])

    def curve(self):
        vs = np.array(self.TRUE['vs'])
        vp = tavrin.default_vp(vs)
        f = np.linspace(5.0, 40.0, 30)
        c = tavrin.dispersion(self.TRUE['thickness'], vs, vp, tavrin.default_density(vp), f)[0]
        return dict(frequency_hz=f, velocity_mps=c)

    def test_recovers_the_site_that_made_the_curve(self):
        r = tavrin.invert1d(self.curve(), layers=8, depth=20.0, iterations=15)
        self.assertEqual(len(r['vs_mps']), 8)
        self.assertAlmostEqual(r['thickness_m'][-1], 0.0)
        np.testing.assert_allclose(np.cumsum(r['thickness_m'])[:-1], r['top_m'][1:], rtol=1e-9)
        history = r['rmse_history_mps']
        self.assertLess(history[-1], 0.5 * history[0])
        self.assertLess(r['final_rmse_mps'], 5.0)
        # The fit's velocities against the true ones at mid-layer depths of the top 12 m.
        true_at = lambda z: 150.0 if z < 4 else 250.0 if z < 12 else 400.0
        mids = (r['top_m'][:-1] + np.cumsum(r['thickness_m'][:-1])) / 2
        for z, v in zip(mids, r['vs_mps'][:-1]):
            if 1.0 < z < 3.0 or 6.0 < z < 10.0:
                self.assertLess(abs(v - true_at(z)) / true_at(z), 0.2, msg=f'{z:.1f} m: {v:.0f} m/s')
        # Vs30 of the fit against the true site's.
        fit = tavrin.site(r['thickness_m'], r['vs_mps'])['vs30_mps']
        truth = tavrin.site(self.TRUE['thickness'], self.TRUE['vs'])['vs30_mps']
        self.assertLess(abs(fit - truth) / truth, 0.1)

    def test_both_jacobians_fit_alike(self):
        c = self.curve()
        a = tavrin.invert1d(c, layers=6, depth=15.0, iterations=8)
        b = tavrin.invert1d(c, layers=6, depth=15.0, iterations=8, jacobian='analytic')
        np.testing.assert_allclose(a['vs_mps'], b['vs_mps'], rtol=0.03)
        with self.assertRaises(ValueError):
            tavrin.invert1d(c, jacobian='exact')

    def test_a_file_and_its_arrays_give_the_same_model(self):
        c = self.curve()
        with tempfile.TemporaryDirectory() as d:
            p = os.path.join(d, 'c.pv')
            tavrin.write_curve(p, c['frequency_hz'], c['velocity_mps'])
            a = tavrin.invert1d(p, iterations=3, out=d)
            self.assertTrue(os.listdir(d))  # the diagnostic files stay in the folder asked for
        b = tavrin.invert1d(c, iterations=3)
        # The file holds the velocities to 1e-6 m/s: the models agree to far better than a fit's meaning.
        np.testing.assert_allclose(a['vs_mps'], b['vs_mps'], rtol=1e-3)

    def test_ensemble_band(self):
        c = self.curve()
        c['std_mps'] = np.full(len(c['frequency_hz']), 3.0)
        a = tavrin.invert1d(c, layers=6, depth=15.0, iterations=6, ensemble=8, seed=11)
        b = tavrin.invert1d(c, layers=6, depth=15.0, iterations=6, ensemble=8, seed=11)
        self.assertEqual(a['ensemble_vs_mps'].shape, (8, 6))
        np.testing.assert_array_equal(a['ensemble_vs_mps'], b['ensemble_vs_mps'])
        self.assertTrue(np.all(a['vs_p05_mps'] <= a['vs_p95_mps']))
        self.assertLessEqual(a['vs30_p05_mps'], a['vs30_p95_mps'])
        plain = tavrin.invert1d(c, iterations=2)
        self.assertNotIn('vs_p05_mps', plain)
        self.assertEqual(plain['vs_sd_mps'].shape, (15,))
        self.assertTrue(np.all((plain['resolution'] >= 0) & (plain['resolution'] <= 1)))

    def test_bad_options_raise_value_error(self):
        c = self.curve()
        for options in (dict(layers=1), dict(depth=-3.0), dict(thickness='thick'), dict(model='magic'),
                        dict(iterations=-1), dict(min_velocity=300.0, max_velocity=200.0), dict(alpha=0.0),
                        dict(ensemble=-1)):
            with self.subTest(options=options), self.assertRaises(ValueError):
                tavrin.invert1d(c, **options)
        with self.assertRaises(ValueError):
            tavrin.invert1d(dict(frequency_hz=[5.0], velocity_mps=[200.0]))

    def test_a_value_outside_its_fields_range_is_refused(self):
        # The initial-model dialog takes a depth from 1 mm and at most 1000 km, as the desktop
        # dialog does; the range check refuses the run and names the field.
        c = self.curve()
        for depth in (0.0001, 2.0e9):
            with self.subTest(depth=depth), self.assertRaisesRegex(ValueError, '"Depth =" takes'):
                tavrin.invert1d(c, depth=depth, iterations=1)
        r = tavrin.invert1d(c, depth=2.0, iterations=1)
        self.assertGreater(r['top_m'][-1], 0.0)


class Invert2D(unittest.TestCase):
    def test_a_line_of_one_sites_curves_fits_and_gives_its_velocities(self):
        # Five curves along a line over one site (150 m/s over 300 m/s from 6 m), from the solver.
        vs = np.array([150.0, 300.0])
        vp = tavrin.default_vp(vs)
        f = np.linspace(5.0, 40.0, 15)
        c = tavrin.dispersion([6.0, 0.0], vs, vp, tavrin.default_density(vp), f)[0]
        text = '2000 7 3.0\n1 5 2.0\n'
        for k in range(5):
            text += f'{10.0 * k:.1f} {len(f)} 24.0\n'
            text += ''.join(f'{fi:.4f} {ci:.4f} 0 1.0\n' for fi, ci in zip(f, c))
        text += '0 0\n'
        with tempfile.TemporaryDirectory() as d:
            line = os.path.join(d, 'l.pvs')
            with open(line, 'w') as out:
                out.write(text)
            saved = os.path.join(d, 'l_2d.pvs')
            r = tavrin.invert2d(line, layers=6, depth=12.0, iterations=6, save=saved)
            again = tavrin.read_line(saved)
        self.assertEqual(r['column_vs_mps'].shape[1], 6)
        self.assertEqual(len(r['rmse_after_mps']), 5)
        self.assertTrue(np.all(r['rmse_after_mps'] < r['rmse_before_mps']))
        self.assertTrue(np.all(r['rmse_after_mps'] < 10.0))
        # The top layer of every column near the true 150 m/s, the half-space near 300 m/s.
        np.testing.assert_allclose(r['column_vs_mps'][:, 0], 150.0, rtol=0.15)
        np.testing.assert_allclose(r['column_vs_mps'][:, -1], 300.0, rtol=0.2)
        np.testing.assert_allclose(again['column_vs_mps'], r['column_vs_mps'], rtol=1e-4)

    def test_ensemble_gives_every_cell_a_repeatable_band_that_holds_the_truth(self):
        # Five curves over one site (150 m/s over 300 m/s from 6 m), from the solver, with
        # Gaussian noise of 3 m/s.
        vs = np.array([150.0, 300.0])
        vp = tavrin.default_vp(vs)
        f = np.linspace(5.0, 40.0, 15)
        c = tavrin.dispersion([6.0, 0.0], vs, vp, tavrin.default_density(vp), f)[0]
        noise = np.random.default_rng(5).normal(0.0, 3.0, (5, len(f)))
        text = '2000 7 3.0\n1 5 2.0\n'
        for k in range(5):
            text += f'{10.0 * k:.1f} {len(f)} 24.0\n'
            text += ''.join(f'{fi:.4f} {ci:.4f} 0 1.0\n' for fi, ci in zip(f, c + noise[k]))
        text += '0 0\n'
        with tempfile.TemporaryDirectory() as d:
            line = os.path.join(d, 'l.pvs')
            with open(line, 'w') as out:
                out.write(text)
            a = tavrin.invert2d(line, layers=6, depth=12.0, iterations=6, ensemble=12, seed=3)
            b = tavrin.invert2d(line, layers=6, depth=12.0, iterations=6, ensemble=12, seed=3)
            plain = tavrin.invert2d(line, layers=6, depth=12.0, iterations=6)
        self.assertNotIn('column_vs_p05_mps', plain)
        for key in ('column_vs_p05_mps', 'column_vs_p95_mps', 'column_band_relative_width'):
            self.assertEqual(a[key].shape, (5, 6), key)
            np.testing.assert_array_equal(a[key], b[key], err_msg=key)
        p05, p95, width = a['column_vs_p05_mps'], a['column_vs_p95_mps'], a['column_band_relative_width']
        self.assertTrue(np.all(np.isfinite(p05)))
        self.assertTrue(np.all(p05 <= p95))
        # The relative width against the band's own ends: (p95 - p05) over a median between them.
        self.assertTrue(np.all((width >= 0.0) & (width * p05 <= p95 - p05 + 1e-6) & (width * p95 >= p95 - p05 - 1e-6)))
        # The true velocity at each cell's middle depth lies inside its band for most cells.
        e = a['node_elevation_m']
        inside = 0
        for k in range(5):
            for l in range(6):
                top = e[k, 0] - e[k, l]
                middle = top + 1.0 if l == 5 else 0.5 * (top + e[k, 0] - e[k, l + 1])
                truth = 150.0 if middle < 6.0 else 300.0
                inside += p05[k, l] <= truth <= p95[k, l]
        self.assertGreaterEqual(inside, 18, f'{inside} of 30 cells hold the truth')

    def test_bad_input(self):
        with self.assertRaises(ValueError):
            tavrin.invert2d('/nonexistent/line.pvs')
        with tempfile.TemporaryDirectory() as d:
            p = os.path.join(d, 'x.pvs')
            with open(p, 'w') as out:
                out.write('not a line\n')
            with self.assertRaises(ValueError):
                tavrin.invert2d(p)
            with self.assertRaises(ValueError):
                tavrin.invert2d(p, thickness='odd')
            with self.assertRaises(ValueError):
                tavrin.invert2d(p, ensemble=-1)


class Files(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.dir.cleanup()

    def path(self, name, text=None):
        p = os.path.join(self.dir.name, name)
        if text is not None:
            with open(p, 'w') as f:
                f.write(text)
        return p

    def test_curve_as_written_by_hand(self):
        # Unsorted, one frequency twice (merged by averaging), velocities in m/s.
        p = self.path('c.pv', '10 300 1\n5 400 0.5\n20 200 1\n10 310 1\n')
        c = tavrin.read_curve(p)
        np.testing.assert_allclose(c['frequency_hz'], [5, 10, 20], rtol=1e-6)
        np.testing.assert_allclose(c['velocity_mps'], [400, 305, 200], rtol=1e-5)
        self.assertAlmostEqual(c['weight'][0], 0.5, places=6)

    def test_curve_round_trip(self):
        p = self.path('w.pv')
        tavrin.write_curve(p, [4.5, 9.0, 18.0], [410.25, 300.5, 180.125], [1.0, 0.5, 0.25])
        with open(p) as f:
            self.assertEqual(f.readline().split(), ['4.500000', '410.250000', '1.000000'])
        c = tavrin.read_curve(p)
        np.testing.assert_allclose(c['velocity_mps'], [410.25, 300.5, 180.125], rtol=1e-6)
        np.testing.assert_allclose(c['weight'], [1.0, 0.5, 0.25])
        with self.assertRaises(ValueError):
            tavrin.write_curve(p, [4.5, -1.0], [400.0, 300.0])
        # The refused write left the previous file as it was.
        np.testing.assert_allclose(tavrin.read_curve(p)['frequency_hz'], [4.5, 9.0, 18.0])

    def test_missing_file(self):
        with self.assertRaises(ValueError):
            tavrin.read_curve(self.path('none.pv'))
        with self.assertRaises(ValueError):
            tavrin.read_result(self.path('none.rst'))
        with self.assertRaises(ValueError):
            tavrin.read_line(self.path('none.pvs'))

    def test_result_written_by_hand(self):
        # Two points (observed, calculated m/s, frequency Hz, weight), a layer over the half-space
        # (index, vs km/s, thickness km, vp km/s, density), one N-value pair, one PS row (m, m/s).
        text = (' 2 \n 300.0 299.0 5.0 1.0\n 200.0 201.0 20.0 0.5\n'
                ' 2 \n 0 0.180 0.004 0.500 1.8 \n 1 0.400 99.0 1.200 2.0 \n'
                ' 1 \n 3.0 12.0 \n 1 \n 2.0 150.0 400.0 \n')
        r = tavrin.read_result(self.path('a.rst', text))
        np.testing.assert_allclose(r['frequency_hz'], [5.0, 20.0])
        np.testing.assert_allclose(r['observed_mps'], [300.0, 200.0], rtol=1e-6)
        np.testing.assert_allclose(r['calculated_mps'], [299.0, 201.0], rtol=1e-6)
        np.testing.assert_allclose(r['vs_mps'], [180.0, 400.0], rtol=1e-6)
        np.testing.assert_allclose(r['thickness_m'][:1], [4.0], rtol=1e-6)
        np.testing.assert_allclose(r['vp_mps'], [500.0, 1200.0], rtol=1e-6)
        np.testing.assert_allclose(r['density'], [1.8, 2.0], rtol=1e-6)
        np.testing.assert_allclose(r['nvalue'], [12.0])
        np.testing.assert_allclose(r['ps_velocity2_mps'], [400.0], rtol=1e-6)
        out = self.path('b.rst')
        tavrin.write_result(out, r)
        again = tavrin.read_result(out)
        for key in ('frequency_hz', 'observed_mps', 'vs_mps', 'thickness_m', 'nvalue', 'ps_depth_m'):
            np.testing.assert_allclose(again[key], r[key], rtol=1e-6, err_msg=key)

    def test_line_written_by_hand(self):
        # Version 2000, data type 1, two curves of two points; one column of two nodes; no shots;
        # a velocity column of two layers (boundary m, velocities km/s).
        text = ('2000 7 3.0\n1 2 2.0\n'
                '10.0 2 24.0\n5.0 300.0 0 1.0\n20.0 200.0 0 1.0\n'
                '12.0 2 24.0\n5.0 310.0 0 1.0\n20.0 210.0 0 0.5\n'
                '1 2\n 11.0 11.0 \n 0.0 -5.0 \n 0 \n 1 2 \n 11.0 \n -5.0 \n 0.2 0.4 \n 0 \n 0 0 \n 0 \n 0 \n')
        line = tavrin.read_line(self.path('l.pvs', text))
        self.assertEqual(len(line['curves']), 2)
        self.assertAlmostEqual(line['curves'][1]['position_m'], 12.0)
        np.testing.assert_allclose(line['curves'][1]['velocity_mps'], [310.0, 210.0])
        np.testing.assert_allclose(line['curves'][1]['weight'], [1.0, 0.5])
        np.testing.assert_allclose(line['column_vs_mps'], [[200.0, 400.0]], rtol=1e-6)
        np.testing.assert_allclose(line['node_elevation_m'], [[0.0, -5.0]])
        out = self.path('m.pvs')
        tavrin.write_line(out, line)
        again = tavrin.read_line(out)
        self.assertEqual(len(again['curves']), 2)
        for key in ('frequency_hz', 'velocity_mps', 'weight'):
            np.testing.assert_allclose(again['curves'][1][key], line['curves'][1][key], err_msg=key)
        for key in ('column_vs_mps', 'column_x_m', 'node_elevation_m', 'node_x_m'):
            np.testing.assert_allclose(again[key], line[key], rtol=1e-6, err_msg=key)
        bad = dict(line)
        bad['curves'] = [dict(line['curves'][0], velocity_mps=[300.0, -1.0])]
        with self.assertRaises(ValueError):
            tavrin.write_line(self.path('bad.pvs'), bad)


if __name__ == '__main__':
    unittest.main()
