#pragma once

namespace tavrin {

// The opacities of every screen's fills, lines and pressed or disabled states, from 0 to 1
// as withOpacity and QPainter::setOpacity take them, faintest first. Two roles may share a
// value and still keep two names, so one can change without the other.
struct Opacity {
    static constexpr double editorCardFill = 0.03;      // caption and concept cards
    static constexpr double cardOutline = 0.08;         // settings, library and editor cards
    static constexpr double selectedCardFill = 0.1;     // the chosen concept's card
    static constexpr double noticeFill = 0.1;           // the accent box of the studio's notes
    static constexpr double tint = 0.12;                // a symbol tile's square, a badge's capsule
    static constexpr double cardDivider = 0.12;         // lines between a card's rows
    static constexpr double previewOutline = 0.12;      // the line around the preview
    static constexpr double sidebarShade = 0.14;        // black over the window colour
    static constexpr double paneDivider = 0.15;         // lines between the studio's parts
    static constexpr double timelineCardOutline = 0.15; // an unselected cut's card
    static constexpr double faintestSpoke = 0.2;        // the last of a spinner's trail
    static constexpr double swatchRing = 0.3;           // an unselected colour swatch's ring
    static constexpr double thumbnailBackdrop = 0.35;   // black behind a clip's picture
    static constexpr double disabled = 0.4;             // prominent buttons and symbols
    static constexpr double cardFill = 0.5;             // the base colour in cards and the script
    static constexpr double selectedCardOutline = 0.5;  // the chosen concept's card
    static constexpr double focusRingOnAccent = 0.5;    // white inside a prominent button
    static constexpr double secondaryText = 0.55;       // secondary texts: the window text's colour
    static constexpr double sidebarFocusRing = 0.6;     // accent around a focused sidebar row
    static constexpr double emptyStateSymbol = 0.6;     // the large symbol of an empty state
    static constexpr double pressed = 0.7;              // sidebar rows and colour swatches
    static constexpr double pressedProminent = 0.75;    // a pressed prominent button
    static constexpr double timelineCardShade = 0.75;   // black under a cut card's texts
    static constexpr double hoveredCardFill = 0.8;      // a library row under the pointer
    static constexpr double sidebarSelection = 0.85;    // accent behind the current row
};

} // namespace tavrin
