#include "module/vudodoapp.h"

namespace devodi2 {
namespace {

[[maybe_unused]] CVudOdoApp theApp;

}  // namespace
}  // namespace devodi2
