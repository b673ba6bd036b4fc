// The circuits behind every tube table of the three amplifier models.
//
// Every preamp and driver stage is a 12AX7-type triode in Koren's model, the
// power stages are beam tetrodes / pentodes in Koren's pentode model with the
// screen at B+. Grid conduction is an ideal diode with 2 kΩ from grid to
// cathode behind the stage's source resistance. Capacitors are discretised
// with backward Euler at each rate family's rate.
//
// How the values were chosen:
// - MZK60 channel 1 tube 1 (210 V, 100 kΩ plate, 1.5 kΩ unbypassed cathode,
//   68 kΩ source) reproduces the model's quoted transfer values; the other
//   MZK60 stages keep that family and take their supply so that the grid means
//   of their tables match the model's figures (115.57, 127.43, 159.1 V).
// - Elsewhere a stage's B+ is about 1.75 × the input span of the stage it
//   drives (MZK60 fits this exactly: 1.75 × 120 V = 210 V).
// - Bypassed cathodes: the resistor puts the cathode under a sustained
//   full-scale 1 kHz sine at 0.7–0.9 of the table's y range (the build checks
//   this), with the resting voltage as low in the range as the tube allows:
//   in the lower third for the later stages, at 0.5–0.6 for the ±40 V input
//   stages, where no resistor gives both. R·C stays at or below 50 ms so the
//   0.35 s warm-up settles it.
// - Coupling capacitors feed 1 MΩ grid leaks with the cut-off of the one-pole
//   high-pass next to the stage in the power amp (4.7 nF ↔ 33.86 Hz,
//   22 nF ↔ 7.2 Hz, 15 nF ↔ 10.6 Hz, 47 nF ↔ 3.38 Hz). The driver's grid sees
//   the mixing / stopper resistance in series, which keeps the grid current
//   small: the grid-node mean stays slightly negative.
// - Power tubes: B+ about 1 / the power amp's output scale, so a full swing
//   lands near 0 dBFS; bias and plate load so that the tube idles at 0.47 B+
//   and bottoms out at 1.2 % of B+ (MZK60's quoted power-tube values, fitted
//   to the float with a 10 kΩ grid feed).

#include "TableDefinition.h"

namespace tubegen
{
namespace
{
    // Koren's published fits.
    constexpr TriodeParams t12AX7 { 100.0, 1.4, 1060.0, 600.0, 300.0 };
    constexpr PentodeParams p6L6GC { 8.7, 1.35, 1460.0, 48.0, 12.0 };
    constexpr PentodeParams pKT88 { 8.8, 1.35, 730.0, 32.0, 16.0 };
    constexpr PentodeParams p6550 { 7.9, 1.35, 890.0, 60.0, 24.0 };
    constexpr PentodeParams pEL34 { 11.0, 1.35, 650.0, 60.0, 24.0 };

    constexpr double kOhm = 1e3;
    constexpr double MOhm = 1e6;
    constexpr double uF = 1e-6;
    constexpr double nF = 1e-9;
    constexpr double rGridDiode = 2.0 * kOhm;
    constexpr double rGridLeak = 1.0 * MOhm;

    TableDefinition triode (const char* name, Axis x, double bPlus, double rPlate, double rCathode, double rSource)
    {
        TableDefinition s { name, TableKind::triode, x, { 0.0f, 0.0f, 0 } };
        s.triode = { t12AX7, bPlus, rPlate, rCathode, 0.0, rSource, rGridDiode };
        return s;
    }

    TableDefinition bypassed (const char* name, Axis x, Axis y, double bPlus, double rPlate, double rCathode,
                              double cCathode, double rSource)
    {
        TableDefinition s { name, TableKind::bypassed, x, y };
        s.triode = { t12AX7, bPlus, rPlate, rCathode, cCathode, rSource, rGridDiode };
        return s;
    }

    TableDefinition coupled (const char* name, float range, double bPlus, double rPlate, double rCathode,
                             double cCoupling, double rStopper)
    {
        TableDefinition s { name, TableKind::coupled, { -range, range, 513 }, { -range, range, 513 } };
        s.coupled = { t12AX7, bPlus, rPlate, rCathode, cCoupling, rGridLeak, rStopper, rGridDiode };
        return s;
    }

    TableDefinition powerTube (const char* name, const PentodeParams& tube, double bPlus, double rLoad, double vBias)
    {
        TableDefinition s { name, TableKind::powerTube, { -250.0f, 250.0f, 2049 }, { 0.0f, 0.0f, 0 } };
        s.power = { tube, bPlus, rLoad, vBias, 10.0 * kOhm, rGridDiode };
        return s;
    }

    constexpr Axis grid40 { -40.0f, 40.0f, 2049 };
    constexpr Axis span (float v) { return { -v, v, 2049 }; }
    constexpr Axis cathode (float v) { return { 0.0f, v, 129 }; }

    MeanCheck around (double centre, double tolerance) { return { true, centre - tolerance, centre + tolerance }; }
    MeanCheck slightlyNegative() { return { true, -0.2, 0.0, true }; }

    TableDefinition with (TableDefinition s, MeanCheck a, MeanCheck b, std::vector<Anchor> anchors = {})
    {
        s.meanA = a;
        s.meanB = b;
        s.anchors = std::move (anchors);
        return s;
    }

    // Columns, by stage kind (resistances in ohms, capacitances in farads):
    //   triode   (name, x axis,          B+, plate R, cathode R,           source R)
    //   bypassed (name, x axis, y axis,  B+, plate R, cathode R, cathode C, source R)
    //   coupled  (name, ±range,          B+, plate R, cathode R, coupling C, grid stopper R)
    //   powerTube(name, tube,            B+, load R, grid bias)
    std::vector<TableDefinition> makeSpecs()
    {
        const MeanCheck none {};
        const std::vector<Anchor> mzk60Tube1Quoted { { -40.0, 210.0, 1e-4 },
                                                     { 0.0, 143.67086791992188, 1e-4 },
                                                     { 40.0, 23.72971534729004, 1e-4 } };
        const std::vector<Anchor> mzk60PowerTubeQuoted { { -250.0, 335.0, 1e-4 },
                                                         { 0.0, 158.222900390625, 1e-4 },
                                                         { 250.0, 3.9960994720458984, 1e-4 } };
        return {
            // ---- MZK60 ------------------------------------------------------------------------------------
            // ch1 tube 1: input triode, cathode unbypassed (low gain, wide headroom).
            with (triode ("mzk60Ch1PreampTube1", grid40, 210.0, 100 * kOhm, 1.5 * kOhm, 68 * kOhm),
                  none, none, mzk60Tube1Quoted),
            // ch2 tube 1: the same input triode with its cathode bypassed by 22 µF (33 ms): full gain.
            with (bypassed ("mzk60Ch2PreampTube1", grid40, cathode (2), 210.0, 100 * kOhm, 1.5 * kOhm, 22 * uF, 68 * kOhm),
                  around (127.43, 0.05), around (1.0, 0.01)),
            // ch1 tube 2: cold-biased clipper (10 kΩ cathode, 4.7 µF, 47 ms) on the supply behind one more
            // decoupling filter; grid conduction on loud notes shifts its bias.
            with (bypassed ("mzk60Ch1PreampTube2", span (120), cathode (15), 195.2, 100 * kOhm, 10 * kOhm, 4.7 * uF, 68 * kOhm),
                  around (115.57, 0.1), around (7.5, 0.02)),
            // ch2 tube 2: the same clipper with a 2.2 µF bypass (22 ms): the bias shift recovers faster.
            with (bypassed ("mzk60Ch2PreampTube2", span (120), cathode (15), 195.2, 100 * kOhm, 10 * kOhm, 2.2 * uF, 68 * kOhm),
                  around (115.57, 0.1), around (7.5, 0.02)),
            // ch1 power stage: 4.7 nF (33.86 Hz) into one side of the phase inverter (220 kΩ plate,
            // 10 kΩ tail); the mixing network puts 2.2 MΩ in front of its grid.
            with (coupled ("mzk60Ch1PowerStage", 200, 257.2, 220 * kOhm, 10 * kOhm, 4.7 * nF, 2.2 * MOhm),
                  around (159.1, 0.5), slightlyNegative()),
            // ch2 power stage: the same inverter with an 8.2 kΩ tail (a little more gain).
            with (coupled ("mzk60Ch2PowerStage", 200, 259.0, 220 * kOhm, 8.2 * kOhm, 4.7 * nF, 2.2 * MOhm),
                  around (159.1, 0.5), slightlyNegative()),
            // power tube, both channels: beam tetrode at 335 V; bias and load fitted to the quoted curve.
            with (powerTube ("mzk60PowerTube", p6L6GC, 335.0, 2165.718244, -23.99851891),
                  none, none, mzk60PowerTubeQuoted),

            // ---- MZSQ ------------------------------------------------------------------------------------
            // ch1 preamp 1: input triode, 1.5 kΩ bypassed by 10 µF (15 ms).
            bypassed ("mzsqCh1Preamp1", grid40, cathode (2), 210.0, 100 * kOhm, 1.5 * kOhm, 10 * uF, 68 * kOhm),
            // ch1 preamp 2: 4.7 kΩ / 4.7 µF (22 ms), moderately cold.
            bypassed ("mzsqCh1Preamp2", span (120), cathode (10), 280.0, 100 * kOhm, 4.7 * kOhm, 4.7 * uF, 68 * kOhm),
            // ch1 preamp 3: hot-biased 1.8 kΩ / 22 µF (40 ms) on a high supply, feeding the tone stack.
            bypassed ("mzsqCh1Preamp3", span (160), cathode (6), 455.0, 100 * kOhm, 1.8 * kOhm, 22 * uF, 68 * kOhm),
            // ch1 power stage: 22 nF (7.2 Hz, as the inner high-pass) into the inverter, 4.7 kΩ tail.
            with (coupled ("mzsqCh1PowerStage", 260, 440.0, 100 * kOhm, 4.7 * kOhm, 22 * nF, 1 * MOhm),
                  none, slightlyNegative()),
            // ch1 power tube: large beam tetrode at 475 V.
            powerTube ("mzsqCh1PowerTube", pKT88, 475.0, 1180.0, -40.3),
            // ch2 preamp 1: input triode on the higher supply, 1.2 kΩ / 22 µF (26 ms).
            bypassed ("mzsqCh2Preamp1", grid40, cathode (2), 280.0, 100 * kOhm, 1.2 * kOhm, 22 * uF, 68 * kOhm),
            // ch2 preamp 2: cold clipper, 6.8 kΩ / 4.7 µF (32 ms).
            bypassed ("mzsqCh2Preamp2", span (160), cathode (18), 315.0, 100 * kOhm, 6.8 * kOhm, 4.7 * uF, 68 * kOhm),
            // ch2 preamp 3: 2.7 kΩ / 10 µF (27 ms) on a high supply, feeding the tone stack.
            bypassed ("mzsqCh2Preamp3", span (180), cathode (10), 490.0, 100 * kOhm, 2.7 * kOhm, 10 * uF, 68 * kOhm),
            // ch2 power stage: 47 nF (3.38 Hz, as the feedback high-pass; no inner high-pass here).
            with (coupled ("mzsqCh2PowerStage", 280, 440.0, 100 * kOhm, 4.7 * kOhm, 47 * nF, 1 * MOhm),
                  none, slightlyNegative()),
            // ch2 power tube: large beam tetrode at 500 V.
            powerTube ("mzsqCh2PowerTube", p6550, 500.0, 1880.0, -48.5),

            // ---- MZBL ------------------------------------------------------------------------------------
            // ch1 preamp 1: input triode, 1.2 kΩ / 22 µF (26 ms).
            bypassed ("mzblCh1Preamp1", grid40, cathode (2), 245.0, 100 * kOhm, 1.2 * kOhm, 22 * uF, 68 * kOhm),
            // ch1 preamp 2: 2.2 kΩ / 10 µF (22 ms).
            bypassed ("mzblCh1Preamp2", span (140), cathode (6), 315.0, 100 * kOhm, 2.2 * kOhm, 10 * uF, 68 * kOhm),
            // ch1 preamp 3: 3.9 kΩ / 10 µF (39 ms).
            bypassed ("mzblCh1Preamp3", span (180), cathode (10), 315.0, 100 * kOhm, 3.9 * kOhm, 10 * uF, 68 * kOhm),
            // ch1 preamp 4: 15 nF (10.6 Hz, next to the 10 Hz preamp high-pass) into a 1.5 kΩ triode whose
            // grid conducts through a plain 68 kΩ stopper: the blocking stage of the high-gain chain.
            coupled ("mzblCh1Preamp4", 180, 350.0, 100 * kOhm, 1.5 * kOhm, 15 * nF, 68 * kOhm),
            // ch1 power stage: 15 nF (10.6 Hz, as the inner high-pass) into the inverter.
            with (coupled ("mzblCh1PowerStage", 200, 440.0, 100 * kOhm, 4.7 * kOhm, 15 * nF, 1 * MOhm),
                  none, slightlyNegative()),
            // ch1 power tube: pentode at 325 V.
            powerTube ("mzblCh1PowerTube", pEL34, 325.0, 2210.0, -22.4),
            // ch2 preamp 1: input triode, 1.5 kΩ / 22 µF (33 ms).
            bypassed ("mzblCh2Preamp1", grid40, cathode (2), 245.0, 100 * kOhm, 1.5 * kOhm, 22 * uF, 68 * kOhm),
            // ch2 preamp 2: 2.2 kΩ / 4.7 µF (10 ms): the bias shift follows the playing closely.
            bypassed ("mzblCh2Preamp2", span (140), cathode (6), 315.0, 100 * kOhm, 2.2 * kOhm, 4.7 * uF, 68 * kOhm),
            // ch2 preamp 3: 4.7 kΩ / 10 µF (47 ms).
            bypassed ("mzblCh2Preamp3", span (180), cathode (12), 315.0, 100 * kOhm, 4.7 * kOhm, 10 * uF, 68 * kOhm),
            // ch2 preamp 4: as channel 1's, on the higher supply that channel 2's power stage asks for.
            coupled ("mzblCh2Preamp4", 180, 385.0, 100 * kOhm, 1.5 * kOhm, 15 * nF, 68 * kOhm),
            // ch2 power stage: 47 nF (3.38 Hz, as the feedback high-pass; no inner high-pass here).
            with (coupled ("mzblCh2PowerStage", 220, 440.0, 100 * kOhm, 4.7 * kOhm, 47 * nF, 1 * MOhm),
                  none, slightlyNegative()),
            // ch2 power tube: pentode at 255 V.
            powerTube ("mzblCh2PowerTube", pEL34, 255.0, 2480.0, -17.6),
        };
    }
} // namespace

const std::vector<TableDefinition>& tableDefinitions()
{
    static const std::vector<TableDefinition> specs = makeSpecs();
    return specs;
}

} // namespace tubegen
