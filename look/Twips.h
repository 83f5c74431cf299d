// Window geometry is given in twips; 15 twips are one logical pixel.
#pragma once

#include <QRect>

constexpr int Px(int twips)
{
    return twips / 15;
}

constexpr QRect TwipsRect(int left, int top, int width, int height)
{
    return QRect(Px(left), Px(top), Px(width), Px(height));
}
