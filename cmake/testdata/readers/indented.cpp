/*
 * Registers the kFormatKvpcam reader on an indented line inside a namespace.
 */
namespace {
  ORVANE_READER(kFormatKvpcam, Openkvpcam);
}
