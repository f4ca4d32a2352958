#pragma once

namespace tavrin {

// The gaps, margins and paddings of every screen, in layout units, smallest first. Lengths
// that size one particular control (a picker's width, a thumbnail, a button's own padding)
// stay with that control. Two roles may share a value and still keep two names.
struct Spacing {
    static constexpr int hairline = 1;     // the two lines of the studio's title
    static constexpr int tight = 2;        // lines of one text block: a title and its subtitle
    static constexpr int snug = 4;         // a field under its label; timeline cards; dividers
    static constexpr int compact = 6;      // small buttons side by side; small editors' rows
    static constexpr int regular = 8;      // items of a card's stack and of a control row
    static constexpr int comfortable = 10; // items of the studio's bars; inside small cards
    static constexpr int roomy = 12;       // a row's icon, texts, buttons; inspector margins
    static constexpr int loose = 14;       // inside a settings card; between sheet fields
    static constexpr int section = 16;     // inspector and export sheet blocks; studio panes
    static constexpr int page = 20;        // settings page blocks; above page titles; alerts
    static constexpr int sheet = 22;       // around a sheet's content
    static constexpr int pageSide = 28;    // left and right of a page's title and list
    // From a sidebar's edge to its texts, so the product name, headings and rows line up.
    static constexpr int sidebarInset = 10;
};

} // namespace tavrin
