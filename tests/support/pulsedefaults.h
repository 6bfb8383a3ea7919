#pragma once

#include "pulse/pulse_model.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QGroupBox>
#include <QSpinBox>
#include <QWidget>
#include <QtGlobal>

#include <cstring>
#include <vector>

// The pulse screen's controls at the model's defaults (pulse::PulseParams,
// which holds the form's): each control by its designer name with the value
// it shows, 1 or 0 for a checked or unchecked box or button.
struct PulseControlDefault
{
    const char *name;
    int value;
};

inline std::vector<PulseControlDefault> pulseControlDefaults()
{
    using pulse::FilterShape;
    using pulse::NoiseKind;
    const pulse::PulseParams d;
    return {
        // signal
        { "comboBox_2", int(d.envelope) },
        { "horizontalSlider_3", d.carrierRaw },
        { "spinBox", d.scale },
        // noise
        { "groupBox_2", d.noiseOn },
        { "radioButton_6", d.noiseKind == NoiseKind::Coloured },
        { "radioButton_3", d.noiseKind == NoiseKind::White },
        { "radioButton_22", d.noiseKind == NoiseKind::Broadband },
        { "horizontalSlider_7", d.colouredBand },
        { "horizontalSlider_6", d.colouredCentreRaw },
        { "horizontalSlider_8", d.whiteLevel },
        { "horizontalSlider", d.broadbandLevel },
        // spectrum
        { "checkBox_4", d.showRegular },
        { "checkBox_3", d.showNoise },
        { "checkBox_5", d.showTotal },
        // filter
        { "groupBox_3", d.filterOn },
        { "radioButton", d.filterShape == FilterShape::Window },
        { "radioButton_2", d.filterShape == FilterShape::SuperGaussian },
        { "horizontalSlider_4", d.bandRaw },
        { "horizontalSlider_5", d.centreRaw },
        { "horizontalSlider_2", d.order },
    };
}

/// The default of one control of the table above.
inline int pulseControlDefault(const char *name)
{
    for (const PulseControlDefault &c : pulseControlDefaults())
        if (std::strcmp(c.name, name) == 0)
            return c.value;
    qFatal("the pulse screen has no default for %s", name);
}

/// What a control shows as the table writes it: a slider's or spin box's
/// value, a combo box's index, 1 or 0 for a checked or unchecked box.
inline int pulseControlValue(const QWidget *w)
{
    if (auto *slider = qobject_cast<const QAbstractSlider *>(w))
        return slider->value();
    if (auto *spin = qobject_cast<const QSpinBox *>(w))
        return spin->value();
    if (auto *combo = qobject_cast<const QComboBox *>(w))
        return combo->currentIndex();
    if (auto *group = qobject_cast<const QGroupBox *>(w))
        return group->isChecked();
    if (auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->isChecked();
    qFatal("%s shows no value", qPrintable(w->objectName()));
}
