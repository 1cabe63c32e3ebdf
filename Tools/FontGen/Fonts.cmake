# The generic fonts of the data root, rendered by FontGen from the free DejaVu
# faces (Debian fonts-dejavu-core). Included from Tools/CMakeLists.txt so that
# the packing command there sees these outputs; more fonts are one lw_add_font
# line each: name, face, pixel size, characters, page size (every font must fit
# one page).
set(LW_FONT_FOLDER ${LW_DATA_ROOT}/pz/data/fonts)
set(LW_FONT_FACES /usr/share/fonts/truetype/dejavu)
set(LW_FONT_OUTPUTS "")
function(lw_add_font name face size characters pageSize)
  set(outputs ${LW_FONT_FOLDER}/${name}.fnt ${LW_FONT_FOLDER}/${name}_0.png)
  add_custom_command(OUTPUT ${outputs}
    COMMAND $<TARGET_FILE:FontGen> ${LW_FONT_FACES}/${face} ${LW_FONT_FOLDER} ${name} ${size} ${characters}
            ${pageSize}
    DEPENDS FontGen ${LW_FONT_FACES}/${face}
    COMMENT "Rendering font ${name}")
  set(LW_FONT_OUTPUTS ${LW_FONT_OUTPUTS} ${outputs} PARENT_SCOPE)
endfunction()

lw_add_font(sans_20 DejaVuSans.ttf 20 32-126,160-255 256)
lw_add_font(sans_32 DejaVuSans-Bold.ttf 32 32-126,160-255 512)

# The game's six fonts (the number is the pixel size, except for the big
# captions' main_80, drawn at 56 so that a caption fits the boards and the
# level banner's two lines, 50 pixels apart, stay clear of each other): plain
# and bold texts, bold and serif titles, the big captions, and the HUD's
# condensed default (with the basic Cyrillic letters, which profile names may
# hold).
lw_add_font(main_32_1 DejaVuSans.ttf 32 32-126,160-255 512)
lw_add_font(main_32_2 DejaVuSans-Bold.ttf 32 32-126,160-255 512)
lw_add_font(main_42_1 DejaVuSerif-Bold.ttf 42 32-126,160-255 512)
lw_add_font(main_42_2 DejaVuSans-Bold.ttf 42 32-126,160-255 512)
lw_add_font(main_80 DejaVuSerif-Bold.ttf 56 32-126,160-255 1024)
lw_add_font(main_42_3 DejaVuSansCondensed-Bold.ttf 42 32-126,160-255,1040-1103 512)
