#pragma once

#include <QPixmap>

// The small pictures of the entry pages, drawn rather than loaded so they scale with nothing to
// ship: weather symbols and wind directions (29 by 29 pixels), rest quality and the body outline.
namespace EntryPictures
{

QPixmap Weather(int position); // 1 to 14, as the weather texts
QPixmap Wind(int position);    // 1 calm, 2 to 9 from south clockwise
QPixmap Sleep(int position);   // 1 to 3
QPixmap Body();
// The hints of the two help symbols beside the weather.
QString WeatherHint();
QString WindHint();

} // namespace EntryPictures
