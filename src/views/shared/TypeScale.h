#pragma once

namespace tavrin {

// The text sizes of every screen, in layout units (as systemFont takes them), largest first.
// Weight and colour are chosen where a text is shown. Two roles may share a size and still
// keep two names, so one can change without the other.
struct TypeScale {
    static constexpr double title = 16;           // titles of pages, sheets, the settings window
    static constexpr double productName = 15;     // the product name atop the main sidebar
    static constexpr double emptyStateTitle = 15; // the title of an empty-state block
    static constexpr double screenTitle = 14;     // the open project's name atop the studio
    static constexpr double headline = 13;        // titles of list rows, sidebar rows, alerts
    static constexpr double control = 13;         // buttons at the regular control size
    static constexpr double body = 12;            // text in cards, fields, editors; values
    static constexpr double detail = 11;          // subtitles, detail lines, labels, notices
    static constexpr double smallControl = 11;    // buttons and toggles of the small size
    static constexpr double note = 10;            // small explanatory notes and secondary lines
    static constexpr double label = 10;           // section labels, badges, captions of values
    static constexpr double micro = 9;            // sidebar headings, a timeline card's length
};

} // namespace tavrin
