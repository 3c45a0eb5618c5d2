#!/bin/bash
# Draws every picture of the setup's windows into the folder given as $1.
#
# Usage: draw_assets.sh <output folder> [<text table>]
#
# The texts drawn into the pictures come from the setup's table of texts, by default
# src/texts/text_table.def next to this folder: the rows ProductName and Picture*.
#
# Needs ImageMagick 6 (Debian "imagemagick") and the fonts of "fonts-wqy-microhei" and
# "fonts-dejavu-core". The output is byte-for-byte the same on every run: PNG time chunks
# are left out and nothing random is drawn. All pictures are 32-bit RGBA PNG files named
# after their resource name (BK_OPTIONS -> BK_OPTIONS.png), which is how the form library finds
# them in native builds; the list of names and sizes is in asset_names.h.
#
# Shape rules that the windows rely on:
#  - BK_OPTIONS/BK_FINISH: pixels (0,0) (1,0) (0,1) (548,0) (549,0) (549,1) fully
#    transparent, everything else opaque; BK_PROGRESS fully opaque.
#  - MSGBOX_BK: fully opaque except (0,0) and (387,0); no pure red (255,0,0) pixel, since
#    the message box cuts red pixels out of its window. Its body is plain white and its
#    frame and title band are uniform along the edges, because the box stretches the
#    40-pixel edge slices and fills the centre with the colour of the middle pixel.
#  - WAIT_BK: three pixels at each corner fully transparent (the wait window's region).
#  - WAIT_ANIM: 12 frames of 24x24 side by side, opaque, on the wait window's body colour.
#
# APP.ico, the application icon (window, task bar, notification area, Explorer), holds the
# sizes 16, 32, 48 and 256 px, 32-bit with alpha.
set -eu

OUT=${1:?usage: draw_assets.sh <output folder> [<text table>]}
TABLE=${2:-$(dirname "$0")/../src/texts/text_table.def}
mkdir -p "$OUT"

if [ -x /usr/bin/convert ]; then
  IM=/usr/bin/convert
elif command -v magick >/dev/null 2>&1; then
  IM="magick"
else
  IM=convert
fi

FONT_CN=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
FONT_LATIN=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
[ -f "$FONT_LATIN" ] || FONT_LATIN=$FONT_CN
[ -f "$FONT_CN" ] || { echo "draw_assets.sh: missing $FONT_CN (fonts-wqy-microhei)" >&2; exit 1; }

# The text of one row of the text table. The rows drawn here are written on one line each, as
# SETUP_TEXT(Id, u"text") with no escape in the text; anything else stops the script (every text
# is read here, before anything is drawn).
text() { # id
  local t
  t=$(sed -n "s/^SETUP_TEXT($1, u\"\(.*\)\")\$/\1/p" "$TABLE")
  case $t in
    '' | *\\* | *'"'* | *$'\n'*)
      echo "draw_assets.sh: no single one-line text $1 in $TABLE" >&2
      exit 1
      ;;
  esac
  printf '%s' "$t"
}
PRODUCT=$(text ProductName)
TITLE=$(text PictureTitle)
SUBTITLE=$(text PictureSubtitle)
INSTALLING=$(text PictureInstalling)
INSTALL_BUTTON=$(text PictureInstallButton)
BROWSE_BUTTON=$(text PictureBrowseButton)
FOLDER_LABEL=$(text PictureFolderLabel)
NEED_LABEL=$(text PictureNeedLabel)
FREE_LABEL=$(text PictureFreeLabel)
COPYRIGHT=$(text PictureCopyright)
FINISH_TITLE=$(text PictureFinishTitle)
FINISH_LINE=$(text PictureFinishLine)
SLIDE1_TITLE=$(text PictureSlide1Title)
SLIDE1_LINE=$(text PictureSlide1Line)
SLIDE2_TITLE=$(text PictureSlide2Title)
SLIDE2_LINE=$(text PictureSlide2Line)
SLIDE3_TITLE=$(text PictureSlide3Title)
SLIDE3_LINE=$(text PictureSlide3Line)

# The palette: one family of blues, a white body, a warm accent for warnings.
BAND_TOP='#3A8AD9'      # title band, top row
BAND_BOTTOM='#1D5EA8'   # title band, bottom row
BLUE='#2B74C6'
BLUE_DARK='#1A5597'
TEXT_BLUE='#3064A5'     # same blue as the size labels of the options page
RULE='#D3E3F3'
PALE='#F2F7FC'
WAIT_BODY='#F5F9FE'
WAIT_FRAME='#6FA3D6'

# Writes an RGBA PNG without time chunks (so identical input gives identical bytes).
save() { # <convert arguments...> <file name>
  local n=$#
  local file=${!n}
  "$IM" "${@:1:n-1}" +set date:create +set date:modify \
    -define png:exclude-chunks=date,time,tIME -strip "PNG32:$OUT/$file"
}

# Arguments that make the three pixels at the top-left and top-right corners of a WxH
# picture transparent (two of the edge row, one of the next row), appended to CORNERS.
top_corners() { # W
  local w=$1
  CORNERS+=(-region 2x1+0+0 -alpha transparent +region -region 1x1+0+1 -alpha transparent +region
    -region "2x1+$((w - 2))+0" -alpha transparent +region -region "1x1+$((w - 1))+1" -alpha transparent +region)
}
bottom_corners() { # W H
  local w=$1 h=$2
  CORNERS+=(-region "2x1+0+$((h - 1))" -alpha transparent +region -region "1x1+0+$((h - 2))" -alpha transparent +region
    -region "2x1+$((w - 2))+$((h - 1))" -alpha transparent +region -region "1x1+$((w - 1))+$((h - 2))" -alpha transparent +region)
}

# --- Page backgrounds (550x400) -----------------------------------------------------

# Title band with the product name and soft decorative rings on the right, as a
# parenthesised sub-image in BAND.
band() { # height name-size subtitle
  local h=$1 size=$2 sub=$3
  BAND=('(' -size "550x$h" "gradient:$BAND_TOP-$BAND_BOTTOM"
    -fill none -stroke 'rgba(255,255,255,0.10)' -strokewidth 18 -draw "circle 470,$((h / 2)) 470,$((h / 2 + 95))"
    -stroke 'rgba(255,255,255,0.08)' -strokewidth 10 -draw "circle 520,$((h - 10)) 520,$((h + 40))"
    -stroke none -fill 'rgba(255,255,255,0.07)' -draw "circle 380,-40 380,60"
    -fill white -font "$FONT_CN" -pointsize 12 -annotate +12+16 "$TITLE"
    -font "$FONT_LATIN" -pointsize "$size" -annotate "+40+$((h / 2 + size / 4))" "$PRODUCT"
    -fill 'rgba(255,255,255,0.85)' -font "$FONT_CN" -pointsize 13
    -annotate "+43+$((h / 2 + size / 4 + 24))" "$sub" ')' -geometry +0+0 -composite -strokewidth 1)
}

band 150 40 "$SUBTITLE"
CORNERS=(); top_corners 550
save -size 550x400 'gradient:white-#F1F6FC' "${BAND[@]}" \
  -fill "$RULE" -draw 'rectangle 40,168 510,168' \
  -fill "$TEXT_BLUE" -font "$FONT_CN" -pointsize 12 \
  -annotate +70+199 "$FOLDER_LABEL" \
  -annotate +70+226 "$NEED_LABEL" \
  -annotate +210+226 "$FREE_LABEL" \
  -fill none -stroke '#8DB4DD' -draw 'rectangle 132,183 385,205' -stroke none \
  -fill "$PALE" -draw 'rectangle 0,352 549,399' \
  -fill "$RULE" -draw 'rectangle 0,352 549,352' \
  -fill '#7A8FA6' -pointsize 11 -annotate +440+380 "$COPYRIGHT" \
  -alpha set "${CORNERS[@]}" BK_OPTIONS.png

band 90 26 "$INSTALLING"
save -size 550x400 xc:white "${BAND[@]}" \
  -fill none -stroke '#C5DBF0' -draw 'rectangle 46,157 502,328' -stroke none \
  -fill "$PALE" -draw 'rectangle 0,340 549,399' \
  -fill "$RULE" -draw 'rectangle 0,340 549,340' \
  -alpha set BK_PROGRESS.png

band 150 40 "$SUBTITLE"
save -size 550x400 'gradient:white-#F1F6FC' "${BAND[@]}" \
  -fill "$BLUE" -draw 'circle 84,228 84,252' \
  -fill none -stroke white -strokewidth 5 -draw 'polyline 72,229 81,238 97,218' -stroke none \
  -fill "$BLUE_DARK" -font "$FONT_CN" -pointsize 24 -annotate +124+224 "$FINISH_TITLE" \
  -fill "$TEXT_BLUE" -pointsize 13 -annotate +124+252 "$FINISH_LINE" \
  -fill "$PALE" -draw 'rectangle 0,336 549,399' \
  -fill "$RULE" -draw 'rectangle 0,336 549,336' \
  -alpha set "${CORNERS[@]}" BK_FINISH.png

# --- Slides of the progress page (455x170) -------------------------------------------

# The glyph on the right is drawn by the arguments after the text line.
slide() { # file from to title line glyph-arguments...
  local file=$1 from=$2 to=$3 title=$4 line=$5
  shift 5
  save -size 455x170 -define gradient:direction=East "gradient:$from-$to" \
    -fill 'rgba(255,255,255,0.10)' -draw 'circle 380,85 380,185' \
    -fill 'rgba(255,255,255,0.12)' -draw 'circle 380,85 380,140' \
    "$@" -stroke none \
    -fill white -font "$FONT_CN" -pointsize 26 -annotate +36+74 "$title" \
    -fill 'rgba(255,255,255,0.88)' -pointsize 14 -annotate +38+108 "$line" \
    -alpha set "$file"
}
slide SLIDE1.png '#1E63B0' '#3C9BE6' "$SLIDE1_TITLE" "$SLIDE1_LINE" \
  -fill white -draw 'polygon 380,45 412,58 408,100 380,124 352,100 348,58' \
  -fill '#2F86D6' -draw 'polygon 380,60 400,68 397,97 380,111 363,97 360,68'
slide SLIDE2.png '#1B6E9E' '#37B0D8' "$SLIDE2_TITLE" "$SLIDE2_LINE" \
  -fill none -stroke white -strokewidth 8 -draw 'arc 338,43 422,127 150,390' \
  -stroke none -fill white -draw 'polygon 377,88 405,56 385,92'
slide SLIDE3.png '#25509E' '#4C86DA' "$SLIDE3_TITLE" "$SLIDE3_LINE" \
  -fill white -draw 'roundrectangle 346,52 374,80 5,5' -draw 'roundrectangle 386,52 414,80 5,5' \
  -draw 'roundrectangle 346,92 374,120 5,5' \
  -fill 'rgba(255,255,255,0.6)' -draw 'roundrectangle 386,92 414,120 5,5'

# --- Picture buttons -----------------------------------------------------------------

# Rounded button face: vertical gradient, rounded outline, optional centred text.
face() { # file W H radius top bottom border [text colour size]
  local file=$1 w=$2 h=$3 r=$4 top=$5 bottom=$6 border=$7 text=${8:-} colour=${9:-white} size=${10:-12}
  # The outline is drawn first and the rounded mask cut last, so nothing of the outline's
  # anti-aliasing spills into the clear corners.
  local args=(-size "${w}x${h}" "gradient:$top-$bottom" -alpha set
    -fill none -stroke "$border" -strokewidth 1
    -draw "roundrectangle 0.5,0.5 $((w - 2)).5,$((h - 2)).5 $r,$r" -stroke none
    '(' -size "${w}x${h}" xc:none -fill white -draw "roundrectangle 0,0 $((w - 1)),$((h - 1)) $r,$r" ')'
    -compose DstIn -composite -compose Over)
  if [ -n "$text" ]; then
    args+=(-fill "$colour" -font "$FONT_CN" -pointsize "$size" -gravity center -annotate +0+0 "$text" -gravity NorthWest)
  fi
  save "${args[@]}" "$file"
}

# Install: the main call to action, its text drawn into the picture.
face BTN_INSTALL_NORMAL.png 149 37 6 '#4C9BE8' '#2169BA' '#1B5CA6' "$INSTALL_BUTTON" white 17
face BTN_INSTALL_HOT.png    149 37 6 '#62AEF2' '#2C79CC' '#1E63B0' "$INSTALL_BUTTON" white 17
face BTN_INSTALL_DOWN.png   149 37 6 '#1F64B2' '#2F7FD0' '#174F8F' "$INSTALL_BUTTON" '#EAF3FC' 17
face BTN_INSTALL_GRAY.png   149 37 6 '#CDD3DA' '#AEB6C0' '#9DA5AF' "$INSTALL_BUTTON" '#F4F6F8' 17

# Light buttons: browse (text drawn in), caption buttons and message-box buttons (caption
# drawn by the control, in navy or window text, so the face stays light).
LIGHT=('#FFFFFF' '#E2EDF9' '#8DB4DD')
LIGHT_HOT=('#FFFFFF' '#D2E6FB' '#4F93D8')
LIGHT_DOWN=('#CFE1F5' '#EAF2FB' '#3F7FC2')
LIGHT_GRAY=('#F4F4F4' '#E3E3E3' '#BBBBBB')
face BTN_BROWSE_NORMAL.png 85 23 3 "${LIGHT[@]}" "$BROWSE_BUTTON" "$TEXT_BLUE" 12
face BTN_BROWSE_HOT.png    85 23 3 "${LIGHT_HOT[@]}" "$BROWSE_BUTTON" "$TEXT_BLUE" 12
face BTN_BROWSE_DOWN.png   85 23 3 "${LIGHT_DOWN[@]}" "$BROWSE_BUTTON" "$TEXT_BLUE" 12
face BTN_CAPTION_NORMAL.png 96 28 4 "${LIGHT[@]}"
face BTN_CAPTION_HOT.png    96 28 4 "${LIGHT_HOT[@]}"
face BTN_CAPTION_DOWN.png   96 28 4 "${LIGHT_DOWN[@]}"
face BTN_CAPTION_GRAY.png   96 28 4 "${LIGHT_GRAY[@]}"
face MSGBOX_BTN_NORMAL.png 75 26 4 "${LIGHT[@]}"
face MSGBOX_BTN_HOT.png    75 26 4 "${LIGHT_HOT[@]}"
face MSGBOX_BTN_DOWN.png   75 26 4 "${LIGHT_DOWN[@]}"

# Title-bar buttons: a white glyph on the band, a lighter or darker wash when hot or
# pressed. The close button's wash is a warm red that is never the pure key red.
glyph_btn() { # file W H wash glyph-arguments...
  local file=$1 w=$2 h=$3 wash=$4
  shift 4
  save -size "${w}x${h}" "xc:$wash" -fill none -stroke white "$@" -stroke none "$file"
}
MIN_GLYPH=(-strokewidth 2 -draw 'line 7,11 15,11')
CLOSE_GLYPH=(-strokewidth 1.6 -draw 'line 13,5 21,13' -draw 'line 21,5 13,13')
glyph_btn BTN_MIN_NORMAL.png 23 18 'rgba(255,255,255,0)' "${MIN_GLYPH[@]}"
glyph_btn BTN_MIN_HOT.png    23 18 'rgba(255,255,255,0.25)' "${MIN_GLYPH[@]}"
glyph_btn BTN_MIN_DOWN.png   23 18 'rgba(0,30,80,0.25)' "${MIN_GLYPH[@]}"
glyph_btn BTN_CLOSE_NORMAL.png 34 18 'rgba(255,255,255,0)' "${CLOSE_GLYPH[@]}"
glyph_btn BTN_CLOSE_HOT.png    34 18 '#E2504A' "${CLOSE_GLYPH[@]}"
glyph_btn BTN_CLOSE_DOWN.png   34 18 '#B93A35' "${CLOSE_GLYPH[@]}"

# --- Message-box icons (40x40) -------------------------------------------------------

icon() { # file light dark glyph
  local file=$1 light=$2 dark=$3 glyph=$4
  save -size 40x40 xc:none \
    -fill "$dark" -draw "circle 19.5,19.5 19.5,1.5" \
    -fill "$light" -draw "circle 19.5,19.5 19.5,3" \
    -fill 'rgba(255,255,255,0.18)' -draw "ellipse 19.5,12 13,7 0,360" \
    -fill white -font "$FONT_LATIN" -pointsize 24 -gravity center -annotate +0+1 "$glyph" \
    "$file"
}
icon ICON_INFO.png     '#3D8EE0' '#1F63AE' '!'
icon ICON_WARNING.png  '#F5A032' '#D9770F' '!'
icon ICON_QUESTION.png '#3D8EE0' '#1F63AE' '?'

# --- Message-box background (388x156) ------------------------------------------------

save -size 388x156 xc:white \
  '(' -size 388x30 gradient:"$BAND_TOP-$BAND_BOTTOM" ')' -geometry +0+0 -composite \
  -fill none -stroke "$BAND_BOTTOM" -draw "rectangle 0,0 387,155" -stroke none \
  -fill white -draw "roundrectangle 6,8 18,20 3,3" \
  -fill "$BLUE" -draw "circle 12,14 12,10.5" -fill white -draw "circle 12,14 12,12.2" \
  -alpha set -region 1x1+0+0 -alpha transparent +region -region 1x1+387+0 -alpha transparent +region \
  MSGBOX_BK.png

# --- Wait window (234x55) and its spinner strip (288x24) --------------------------------

CORNERS=(); top_corners 234; bottom_corners 234 55
save -size 234x55 "xc:$WAIT_BODY" \
  -fill none -stroke "$WAIT_FRAME" -draw 'rectangle 0,0 233,54' \
  -draw 'point 1,1' -draw 'point 232,1' -draw 'point 1,53' -draw 'point 232,53' -stroke none \
  -alpha set "${CORNERS[@]}" WAIT_BK.png

# Frame i: twelve dots on a ring, the dot at i*30 degrees strongest, the ones behind it
# fading, so the cycle 0..11 turns clockwise.
frames=()
for i in $(seq 0 11); do
  draw=()
  for j in $(seq 0 11); do
    age=$(((i - j + 12) % 12))                # 0 = head of the tail
    alpha=$(awk -v a=$age 'BEGIN { v = 1 - a / 8; if (v < 0.12) v = 0.12; printf "%.3f", v }')
    pos=$(awk -v j=$j 'BEGIN { t = j * 3.14159265358979 / 6; printf "%.3f,%.3f %.3f,%.3f", 11.5 + 8 * sin(t), 11.5 - 8 * cos(t), 11.5 + 8 * sin(t), 11.5 - 8 * cos(t) + 1.8 }')
    draw+=(-fill "rgba(43,116,198,$alpha)" -draw "circle $pos")
  done
  frames+=('(' -size 24x24 "xc:$WAIT_BODY" "${draw[@]}" ')')
done
save "${frames[@]}" +append WAIT_ANIM.png

# --- Application icon (16, 32, 48, 256 px) ---------------------------------------------

# Drawn once at 256 px: a rounded blue tile with a white ring and the letter O's centre dot,
# then scaled down per size; the 256 px image is stored as PNG inside the icon, the others as
# bitmaps.
"$IM" -size 256x256 xc:none \
  -fill "$BLUE_DARK" -draw 'roundrectangle 8,8 247,247 44,44' \
  -fill "$BLUE" -draw 'roundrectangle 14,14 241,241 40,40' \
  -fill 'rgba(255,255,255,0.12)' -draw 'ellipse 128,70 110,50 0,360' \
  -fill none -stroke white -strokewidth 30 -draw 'circle 128,132 128,58' -stroke none \
  -fill white -draw 'circle 128,132 128,112' \
  +set date:create +set date:modify -define png:exclude-chunks=date,time,tIME -strip \
  -depth 8 -define icon:auto-resize=256,48,32,16 "$OUT/APP.ico"
