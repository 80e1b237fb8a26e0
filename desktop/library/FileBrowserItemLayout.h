#pragma once
// The pixel sizes of one tile of the library's image list.

struct FileBrowserItemLayout {
  int thumbnail_width = 120;    // the picture box
  int thumbnail_height = 90;
  int margin = 8;               // above the picture, beside the text, below the date
  int gap_below_picture = 8;    // between picture and title
  int gap_above_date = 8;       // between the two title lines and the date
  int minimum_text_width = 140; // the tile is at least this plus the margins wide
  int title_pixel_size = 12;
  int date_pixel_size = 10;

  // The one layout all tiles share.
  static const FileBrowserItemLayout& get();
};
