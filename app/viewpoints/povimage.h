// Preview images of the view: the JPEG picture a document carries for the file browsers and the start window,
// made from the drawing window as it is shown or from one of the application's two document icons. The picture
// waits in pFlatPreviewImage (documents/preview.h) for the next save, which stores and releases it.
#pragma once

#include <cstdint>
#include <vector>

// The drawing window's whole content as shown, encoded as JPEG; empty when there is no window or no picture.
std::vector<uint8_t> Pov_CaptureDrawingWindow();
// Replaces the preview image by a capture of the drawing window; sound 7.
void Pov_MakePreviewImage();
// Replaces the preview image by the icon of compressed documents (kind 1) or of plain documents (any other kind),
// converted to JPEG; sound 7.
void Pov_MakePreviewImageOfIcone(int32_t kind);
// Releases the preview image.
void Pov_KillPreviewImage();
// The preview image waiting for the next save, as bytes; empty when there is none.
std::vector<uint8_t> Pov_PreviewImageBytes();
