// The properties, one row each:
//   CSSFILTER_PROPERTY(constant, name, initial value, inherited, value rule)
// A row's position is its property id, and the rows are in the byte-wise
// order of the names (a static_assert in model/properties.cpp holds them to
// it), so an id is the position of its name in that order. The initial value
// is "" for a property without one; inherited is 1 for an inherited
// property, else 0. The value rule names the parser's check of the
// property's values (parser/value_checks.cpp).
//
// The includer defines CSSFILTER_PROPERTY to expand the rows it needs; this
// file undefines it at its end.
#ifndef CSSFILTER_PROPERTY
#error "define CSSFILTER_PROPERTY(constant, name, initialValue, inherited, valueRule) first"
#endif

// clang-format off
CSSFILTER_PROPERTY(kPropBackground, "background", "", 0, Never)  // 0
CSSFILTER_PROPERTY(kPropBackgroundAttachment, "background-attachment", "scroll", 0, Attachment)
CSSFILTER_PROPERTY(kPropBackgroundColor, "background-color", "transparent", 0, Color)
CSSFILTER_PROPERTY(kPropBackgroundImage, "background-image", "none", 0, Never)
CSSFILTER_PROPERTY(kPropBackgroundPosition, "background-position", "0% 0%", 0, Never)
CSSFILTER_PROPERTY(kPropBackgroundRepeat, "background-repeat", "repeat", 0, Never)
CSSFILTER_PROPERTY(kPropBorder, "border", "", 0, Never)
CSSFILTER_PROPERTY(kPropBorderBottom, "border-bottom", "", 0, Never)
CSSFILTER_PROPERTY(kPropBorderBottomColor, "border-bottom-color", "", 0, Color)
CSSFILTER_PROPERTY(kPropBorderBottomStyle, "border-bottom-style", "none", 0, BorderStyle)
CSSFILTER_PROPERTY(kPropBorderBottomWidth, "border-bottom-width", "medium", 0, BorderWidth)  // 10
CSSFILTER_PROPERTY(kPropBorderCollapse, "border-collapse", "separate", 1, BorderCollapse)
CSSFILTER_PROPERTY(kPropBorderColor, "border-color", "", 0, Never)
CSSFILTER_PROPERTY(kPropBorderLeft, "border-left", "", 0, Never)
CSSFILTER_PROPERTY(kPropBorderLeftColor, "border-left-color", "", 0, Color)
CSSFILTER_PROPERTY(kPropBorderLeftStyle, "border-left-style", "none", 0, BorderStyle)
CSSFILTER_PROPERTY(kPropBorderLeftWidth, "border-left-width", "medium", 0, BorderWidth)
CSSFILTER_PROPERTY(kPropBorderRight, "border-right", "", 0, Never)
CSSFILTER_PROPERTY(kPropBorderRightColor, "border-right-color", "", 0, Color)
CSSFILTER_PROPERTY(kPropBorderRightStyle, "border-right-style", "none", 0, BorderStyle)
CSSFILTER_PROPERTY(kPropBorderRightWidth, "border-right-width", "medium", 0, BorderWidth)  // 20
CSSFILTER_PROPERTY(kPropBorderSpacing, "border-spacing", "0", 1, Length)
CSSFILTER_PROPERTY(kPropBorderStyle, "border-style", "", 0, Never)
CSSFILTER_PROPERTY(kPropBorderTop, "border-top", "", 0, Never)
CSSFILTER_PROPERTY(kPropBorderTopColor, "border-top-color", "", 0, Color)
CSSFILTER_PROPERTY(kPropBorderTopStyle, "border-top-style", "none", 0, BorderStyle)
CSSFILTER_PROPERTY(kPropBorderTopWidth, "border-top-width", "medium", 0, BorderWidth)
CSSFILTER_PROPERTY(kPropBorderWidth, "border-width", "", 0, Never)
CSSFILTER_PROPERTY(kPropBottom, "bottom", "auto", 0, AutoOrLength)
CSSFILTER_PROPERTY(kPropCaptionSide, "caption-side", "top", 1, CaptionSide)
CSSFILTER_PROPERTY(kPropClear, "clear", "none", 0, Clear)  // 30
CSSFILTER_PROPERTY(kPropClip, "clip", "auto", 0, Never)
CSSFILTER_PROPERTY(kPropColor, "color", "", 1, Color)
CSSFILTER_PROPERTY(kPropContent, "content", "normal", 0, Never)
CSSFILTER_PROPERTY(kPropCounterIncrement, "counter-increment", "none", 0, Never)
CSSFILTER_PROPERTY(kPropCounterReset, "counter-reset", "none", 0, Never)
CSSFILTER_PROPERTY(kPropCursor, "cursor", "auto", 1, Never)
CSSFILTER_PROPERTY(kPropDirection, "direction", "ltr", 1, Direction)
CSSFILTER_PROPERTY(kPropDisplay, "display", "inline", 0, Display)
CSSFILTER_PROPERTY(kPropEmptyCells, "empty-cells", "show", 1, EmptyCells)
CSSFILTER_PROPERTY(kPropFloat, "float", "none", 0, Float)  // 40
CSSFILTER_PROPERTY(kPropFont, "font", "", 1, Never)
CSSFILTER_PROPERTY(kPropFontFamily, "font-family", "", 1, Any)
CSSFILTER_PROPERTY(kPropFontSize, "font-size", "medium", 1, FontSize)
CSSFILTER_PROPERTY(kPropFontSizeAdjust, "font-size-adjust", "none", 1, Never)
CSSFILTER_PROPERTY(kPropFontStretch, "font-stretch", "normal", 1, Never)
CSSFILTER_PROPERTY(kPropFontStyle, "font-style", "normal", 1, FontStyle)
CSSFILTER_PROPERTY(kPropFontVariant, "font-variant", "normal", 1, FontVariant)
CSSFILTER_PROPERTY(kPropFontVariantCaps, "font-variant-caps", "normal", 1, FontVariant)
CSSFILTER_PROPERTY(kPropFontWeight, "font-weight", "normal", 1, FontWeight)
CSSFILTER_PROPERTY(kPropHeight, "height", "auto", 0, AutoOrLength)  // 50
CSSFILTER_PROPERTY(kPropLeft, "left", "auto", 0, AutoOrLength)
CSSFILTER_PROPERTY(kPropLetterSpacing, "letter-spacing", "normal", 1, NormalOrLength)
CSSFILTER_PROPERTY(kPropLineHeight, "line-height", "normal", 1, NormalOrLength)
CSSFILTER_PROPERTY(kPropListStyle, "list-style", "", 1, Never)
CSSFILTER_PROPERTY(kPropListStyleImage, "list-style-image", "none", 1, Never)
CSSFILTER_PROPERTY(kPropListStylePosition, "list-style-position", "outside", 1, ListStylePosition)
CSSFILTER_PROPERTY(kPropListStyleType, "list-style-type", "disc", 1, ListStyleType)
CSSFILTER_PROPERTY(kPropMargin, "margin", "", 0, Never)
CSSFILTER_PROPERTY(kPropMarginBottom, "margin-bottom", "0", 0, Length)
CSSFILTER_PROPERTY(kPropMarginLeft, "margin-left", "0", 0, Length)  // 60
CSSFILTER_PROPERTY(kPropMarginRight, "margin-right", "0", 0, Length)
CSSFILTER_PROPERTY(kPropMarginTop, "margin-top", "0", 0, Length)
CSSFILTER_PROPERTY(kPropMarkerOffset, "marker-offset", "auto", 0, Never)
CSSFILTER_PROPERTY(kPropMaxHeight, "max-height", "none", 0, Length)
CSSFILTER_PROPERTY(kPropMaxWidth, "max-width", "none", 0, Length)
CSSFILTER_PROPERTY(kPropMinHeight, "min-height", "0", 0, Length)
CSSFILTER_PROPERTY(kPropMinWidth, "min-width", "0", 0, Length)
CSSFILTER_PROPERTY(kPropOpacity, "opacity", "1.0", 0, Number)
CSSFILTER_PROPERTY(kPropOrphans, "orphans", "2", 1, Digits)
CSSFILTER_PROPERTY(kPropOutline, "outline", "", 0, Never)  // 70
CSSFILTER_PROPERTY(kPropOutlineColor, "outline-color", "invert", 0, ColorOrInvert)
CSSFILTER_PROPERTY(kPropOutlineStyle, "outline-style", "none", 0, BorderStyle)
CSSFILTER_PROPERTY(kPropOutlineWidth, "outline-width", "medium", 0, BorderWidth)
CSSFILTER_PROPERTY(kPropOverflow, "overflow", "visible", 0, Overflow)
CSSFILTER_PROPERTY(kPropPadding, "padding", "", 0, Never)
CSSFILTER_PROPERTY(kPropPaddingBottom, "padding-bottom", "0", 0, Length)
CSSFILTER_PROPERTY(kPropPaddingLeft, "padding-left", "0", 0, Length)
CSSFILTER_PROPERTY(kPropPaddingRight, "padding-right", "0", 0, Length)
CSSFILTER_PROPERTY(kPropPaddingTop, "padding-top", "0", 0, Length)
CSSFILTER_PROPERTY(kPropPage, "page", "auto", 1, Never)  // 80
CSSFILTER_PROPERTY(kPropPageBreakAfter, "page-break-after", "auto", 0, PageBreak)
CSSFILTER_PROPERTY(kPropPageBreakBefore, "page-break-before", "auto", 0, PageBreak)
CSSFILTER_PROPERTY(kPropPageBreakInside, "page-break-inside", "auto", 0, PageBreakInside)
CSSFILTER_PROPERTY(kPropPosition, "position", "static", 0, Position)
CSSFILTER_PROPERTY(kPropQuotes, "quotes", "", 1, NonEmpty)
CSSFILTER_PROPERTY(kPropRight, "right", "auto", 0, AutoOrLength)
CSSFILTER_PROPERTY(kPropSize, "size", "auto", 0, Never)
CSSFILTER_PROPERTY(kPropTableLayout, "table-layout", "auto", 0, TableLayout)
CSSFILTER_PROPERTY(kPropTextAlign, "text-align", "", 1, TextAlign)
CSSFILTER_PROPERTY(kPropTextDecoration, "text-decoration", "none", 0, Any)  // 90
CSSFILTER_PROPERTY(kPropTextDecorationColor, "text-decoration-color", "", 0, Color)
CSSFILTER_PROPERTY(kPropTextIndent, "text-indent", "0", 1, Length)
CSSFILTER_PROPERTY(kPropTextShadow, "text-shadow", "none", 0, Never)
CSSFILTER_PROPERTY(kPropTextTransform, "text-transform", "none", 1, TextTransform)
CSSFILTER_PROPERTY(kPropTop, "top", "auto", 0, AutoOrLength)
CSSFILTER_PROPERTY(kPropUnicodeBidi, "unicode-bidi", "normal", 0, UnicodeBidi)
CSSFILTER_PROPERTY(kPropVerticalAlign, "vertical-align", "baseline", 0, VerticalAlign)
CSSFILTER_PROPERTY(kPropVisibility, "visibility", "visible", 1, Visibility)
CSSFILTER_PROPERTY(kPropWhiteSpace, "white-space", "normal", 1, WhiteSpace)
CSSFILTER_PROPERTY(kPropWidows, "widows", "2", 1, Digits)  // 100
CSSFILTER_PROPERTY(kPropWidth, "width", "auto", 0, Length)
CSSFILTER_PROPERTY(kPropWordSpacing, "word-spacing", "normal", 1, NormalOrLength)
CSSFILTER_PROPERTY(kPropZIndex, "z-index", "auto", 0, IntegerOrAuto)
// clang-format on

#undef CSSFILTER_PROPERTY
