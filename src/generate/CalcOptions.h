#pragma once

#include <span>

namespace kk {

/// Every option of the tip calculation as one plain value: the check boxes (checked state), the
/// radio buttons and the spinners (their position) of the calculation page and the tip page,
/// named after their controls. The page keeps one of these current from its controls' signals,
/// so the engine reads a live value cheaply at every test; the engine's temporary changes
/// (the forced pair given up, the relaxed spinners) go back to the controls through the page.
/// The defaults are the design defaults.
struct CalcOptions {
    // "Statistisch": numbers preferred through statistics.
    bool CheckBox2 = false;  ///< prefer often drawn numbers
    int UpDown12 = 30;       ///< their percentage, 5..75
    bool CheckBox14 = false; ///< prefer seldom drawn numbers
    int UpDown14 = 20;       ///< their percentage, 5..75
    bool CheckBox10 = true;  ///< prefer the longest overdue numbers
    int UpDown13 = 30;       ///< their percentage, 5..75
    bool CheckBox1 = false;  ///< prefer numbers that often form pairs
    bool CheckBox11 = false; ///< prefer numbers that rarely form pairs
    bool CheckBox6 = false;  ///< prefer numbers that often form triples
    bool CheckBox12 = false; ///< prefer numbers that rarely form triples
    bool CheckBox7 = false;  ///< prefer numbers that often form quadruples
    bool CheckBox13 = false; ///< prefer numbers that rarely form quadruples
    bool CheckBox19 = false; ///< prefer neighbours of the last draw's numbers

    // "Schein Optimierung": rows against each other and against past draws.
    bool CheckBox3 = true;   ///< at most UpDown3 numbers in common with other rows
    int UpDown3 = 2;         ///< 0..5
    bool CheckBox24 = true;  ///< at least UpDown9 numbers in common with other rows
    int UpDown9 = 1;         ///< 0..5
    bool CheckBox27 = true;  ///< apply min/max to every pair of rows
    bool CheckBox9 = true;   ///< no UpDown6-er with any draw since the statistics start
    int UpDown6 = 4;         ///< 3..7
    bool CheckBox28 = true;  ///< no UpDown17-er with the last UpDown18 draws
    int UpDown17 = 3;        ///< 2..6
    int UpDown18 = 60;       ///< 4..128
    bool CheckBox4 = true;   ///< at most UpDown4 numbers of the last draw
    int UpDown4 = 0;         ///< 0..5
    bool CheckBox5 = true;   ///< at most UpDown5 numbers of the draw before
    int UpDown5 = 0;         ///< 0..5
    bool CheckBox23 = true;  ///< at most UpDown11 numbers of the draw before that
    int UpDown11 = 0;        ///< 0..5
    bool CheckBox31 = true;  ///< the bonus ball counts in the hit tests
    bool CheckBox29 = false; ///< avoid the numbers 1..12
    bool CheckBox30 = false; ///< fewer numbers of 1..31

    // "Mathematisch": conditions every row must meet.
    int UpDown1 = 50;        ///< smallest row sum, 21..279
    int UpDown2 = 200;       ///< largest row sum, 21..239
    bool CheckBox22 = false; ///< at least UpDown10 primes
    int UpDown10 = 2;        ///< 0..6
    bool CheckBox25 = false; ///< at least UpDown15 even numbers
    int UpDown15 = 2;        ///< 0..6
    bool CheckBox26 = false; ///< at least UpDown16 odd numbers
    int UpDown16 = 2;        ///< 0..6
    bool CheckBox8 = false;  ///< force one pair per row
    bool CheckBox18 = true;  ///< no triples, quadruples ...

    // "Kronkugel": the bonus ball of each row.
    bool RadioButton1 = true;  ///< at random
    bool RadioButton2 = false; ///< the least drawn ball
    bool RadioButton3 = false; ///< the longest outstanding ball
    bool CheckBox16 = true;    ///< no bonus ball of the last UpDown19 draws
    int UpDown19 = 15;         ///< 1..25

    // "Allgemein".
    bool CheckBox15 = false; ///< only preferred numbers in the rows
    bool CheckBox20 = false; ///< show and edit the number list before the calculation
    int UpDown7 = 50;        ///< run limit in thousands, 1..30000

    // Tip page.
    int UpDown8 = 5; ///< rows to compute, 1..12

    bool operator==(const CalcOptions&) const = default;
};

/// A check box or radio button of the options: its control name and field.
struct OptionSwitch {
    const char* name;
    bool CalcOptions::*field;
};

/// A spinner of the options: its control name, range and field (the design default is the
/// field's default).
struct OptionSpinner {
    const char* name;
    int min;
    int max;
    int CalcOptions::*field;
};

/// Every switch and every spinner, in the order of the pages.
std::span<const OptionSwitch> optionSwitches();
std::span<const OptionSpinner> optionSpinners();

/// Even and odd minima together: a row has five numbers.
inline constexpr int kEvenAndOddMost = 5;

/// `options` with the pairs of spinners that bound each other made possible: the even and odd
/// minima (UpDown15, UpDown16) add up to five at most, the odd one giving way, and the row-sum
/// range starts at or below its end (UpDown1 <= UpDown2). Any other combination would let a
/// calculation spend its whole limit on rows no candidate can satisfy.
CalcOptions possibleOptions(CalcOptions options);

} // namespace kk
