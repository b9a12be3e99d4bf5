#include "generate/CalcOptions.h"

#include <algorithm>
#include <array>

namespace kk {

namespace {

using O = CalcOptions;

const std::array<OptionSwitch, 32> kSwitches = {{
    {"CheckBox2", &O::CheckBox2},       {"CheckBox14", &O::CheckBox14},
    {"CheckBox10", &O::CheckBox10},     {"CheckBox1", &O::CheckBox1},
    {"CheckBox11", &O::CheckBox11},     {"CheckBox6", &O::CheckBox6},
    {"CheckBox12", &O::CheckBox12},     {"CheckBox7", &O::CheckBox7},
    {"CheckBox13", &O::CheckBox13},     {"CheckBox19", &O::CheckBox19},
    {"CheckBox3", &O::CheckBox3},       {"CheckBox24", &O::CheckBox24},
    {"CheckBox27", &O::CheckBox27},     {"CheckBox9", &O::CheckBox9},
    {"CheckBox28", &O::CheckBox28},     {"CheckBox4", &O::CheckBox4},
    {"CheckBox5", &O::CheckBox5},       {"CheckBox23", &O::CheckBox23},
    {"CheckBox31", &O::CheckBox31},     {"CheckBox29", &O::CheckBox29},
    {"CheckBox30", &O::CheckBox30},     {"CheckBox22", &O::CheckBox22},
    {"CheckBox25", &O::CheckBox25},     {"CheckBox26", &O::CheckBox26},
    {"CheckBox8", &O::CheckBox8},       {"CheckBox18", &O::CheckBox18},
    {"RadioButton1", &O::RadioButton1}, {"RadioButton2", &O::RadioButton2},
    {"RadioButton3", &O::RadioButton3}, {"CheckBox16", &O::CheckBox16},
    {"CheckBox15", &O::CheckBox15},     {"CheckBox20", &O::CheckBox20},
}};

const std::array<OptionSpinner, 19> kSpinners = {{
    {"UpDown12", 5, 75, &O::UpDown12}, {"UpDown14", 5, 75, &O::UpDown14},  {"UpDown13", 5, 75, &O::UpDown13},
    {"UpDown3", 0, 5, &O::UpDown3},    {"UpDown9", 0, 5, &O::UpDown9},     {"UpDown6", 3, 7, &O::UpDown6},
    {"UpDown17", 2, 6, &O::UpDown17},  {"UpDown18", 4, 128, &O::UpDown18}, {"UpDown4", 0, 5, &O::UpDown4},
    {"UpDown5", 0, 5, &O::UpDown5},    {"UpDown11", 0, 5, &O::UpDown11},   {"UpDown1", 21, 279, &O::UpDown1},
    {"UpDown2", 21, 239, &O::UpDown2}, {"UpDown10", 0, 6, &O::UpDown10},   {"UpDown15", 0, 6, &O::UpDown15},
    {"UpDown16", 0, 6, &O::UpDown16},  {"UpDown19", 1, 25, &O::UpDown19},  {"UpDown7", 1, 30000, &O::UpDown7},
    {"UpDown8", 1, 12, &O::UpDown8},
}};

} // namespace

std::span<const OptionSwitch> optionSwitches() {
    return kSwitches;
}

std::span<const OptionSpinner> optionSpinners() {
    return kSpinners;
}

CalcOptions possibleOptions(CalcOptions options) {
    options.UpDown15 = std::min(options.UpDown15, kEvenAndOddMost);
    options.UpDown16 = std::min(options.UpDown16, kEvenAndOddMost - options.UpDown15);
    options.UpDown1 = std::min(options.UpDown1, options.UpDown2);
    return options;
}

} // namespace kk
