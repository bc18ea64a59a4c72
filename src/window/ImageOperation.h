#pragma once
// A window operation of several runs in file mode (a save and the page read
// back after it; the output mode that picks a page and that page's read):
// every run of it is served from one read of the image, the one its first run
// was served from, so that it reads a big file once and shows one state of it.
#include <memory>
#include <utility>

#include "comm/CommunicationPlan.h"
#include "comm/DeviceImage.h"

class ImageOperation {
public:
    // Goes on from the parse of `plan`'s run just ended; the plan must be idle.
    ImageOperation(std::shared_ptr<const DeviceImage> image, const CommunicationPlan& plan)
        : image_(std::move(image)), hold_(*image_, plan)
    {
    }

private:
    std::shared_ptr<const DeviceImage> image_; // outlives the hold on it
    DeviceImage::Hold hold_;
};
