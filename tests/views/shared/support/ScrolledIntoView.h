#pragma once

class QWidget;

namespace tavrin::testing {

// Whether the widget is wholly inside what each column around it shows.
bool isScrolledIntoView(const QWidget& widget);

} // namespace tavrin::testing
