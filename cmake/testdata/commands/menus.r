# Two small menus for the command table's build checks.
resource 'MENU' 300 {
  title "Tools" name Tools
  item "Measure" name Measure   # a comment with "quotes" and name Bogus
  separator name Gap
  item "Count \"all\"…" name Count key "C"
  item "Unnamed"
}
resource 'MENU' 301 "one line" { title "One" name One item "A; B" name A item "C" name C disabled }
