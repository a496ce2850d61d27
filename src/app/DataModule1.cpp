/*
 * Makes ten cursors once at construction; start puts one on a widget and remembers its number.
 */
#include "app/DataModule1.h"

#include "app/Artwork.h"

#include <QWidget>

namespace sw {

DataModule1::DataModule1()
{
    for (int n = 0; n < 10; ++n)
        m_cursors[n] = Artwork::toolCursor(n);
}

void DataModule1::start(QWidget* box, int n)
{
    m_current = n;
    box->setCursor(m_cursors.at(n));
}

} // namespace sw
