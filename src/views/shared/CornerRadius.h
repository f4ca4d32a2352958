#pragma once

namespace tavrin {

// The corner radii of every drawn shape, in layout units, smallest first. A shape that is as
// round as its own height allows (a badge's capsule) works its radius out where it is drawn.
// Two roles may share a value and still keep two names, so one can change without the other.
struct CornerRadius {
    static constexpr double clipThumbnail = 4;    // a clip's picture in the studio's list
    static constexpr double projectThumbnail = 6; // a project's picture in the library
    static constexpr double button = 6;           // prominent buttons
    static constexpr double timelineCard = 6;     // a cut's card on the timeline
    static constexpr double field = 6;            // a new project's fields
    static constexpr double textArea = 6;         // the narration script's soft background
    static constexpr double symbolTile = 7;       // the tinted square behind a symbol
    static constexpr double sidebarRow = 8;       // a sidebar row's selection and focus ring
    static constexpr double preview = 8;          // the preview's canvas
    static constexpr double notice = 8;           // the studio's notes under the title bar
    static constexpr double editorCard = 8;       // a caption's, the cut's and a concept's card
    static constexpr double card = 10;            // settings cards and the library's rows
};

} // namespace tavrin
