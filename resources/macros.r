# The macro templates: Copy in the macro help window puts the template of
# the page shown on the clipboard (entry n for page n).

resource 'STR#' 1500 {
  "macro 'Name [k]';\rvar\r  i: integer;\rbegin\r  \rend;\r"
  "macro 'Name [k]';\rvar\r  i: integer;\rbegin\r  \rend;\r"
  "macro 'Name [k]';\rvar\r  i: integer;\rbegin\r  \rend;\r"
  "macro 'Name [k]';\rbegin\r  abs;\r  addborder;\r  addcaptionto;\r  allsamesize;\r  analyzeparti;\r  applycorrect;\r  applylut;\r  applyrandoml;\r  applyxycalib;\rend;\r"
  "macro 'Name [k]';\rbegin\r  applyzcalib;\r  arctan;\r  arctan2;\r  autooutline;\r  autoregister;\r  autothreshol;\r  averageframe;\r  averageslice;\r  averagewithl;\rend;\r"
  "macro 'Name [k]';\rbegin\r  batchconvers;\r  beep;\r  binary;\r  button;\r  calclineshif;\r  calcstepheig;\r  calibdistort;\r  calibrate;\r  calibrated;\rend;\r"
  "macro 'Name [k]';\rbegin\r  capture;\r  capturecolor;\r  changedimens;\r  changeluts;\r  changevalues;\r  cleanskeleto;\r  compensation;\r  convolve;\r  copy;\rend;\r"
  "macro 'Name [k]';\rbegin\r  copyresults;\r  createcaptio;\r  curvature;\r  cvalue;\r  delete;\r  depthoffocus;\r  differential;\r  dispcalibbar;\r  displayaxes;\rend;\r"
  "macro 'Name [k]';\rbegin\r  disposeall;\r  distancemap;\r  drawnumber;\r  drawscale;\r  duplicate;\r  duplicateplo;\r  entercomment;\r  epsilon;\r  exit;\rend;\r"
  "macro 'Name [k]';\rbegin\r  exp;\r  export;\r  fft;\r  filter;\r  get;\r  getdistcalib;\r  getfileinfo;\r  getfolderinf;\r  gethistogram;\rend;\r"
  "macro 'Name [k]';\rbegin\r  getinfo;\r  getline;\r  getmouse;\r  getnumber;\r  getpicsize;\r  getpixel;\r  getpixfromxy;\r  getplotdata;\r  getplotscale;\rend;\r"
  "macro 'Name [k]';\rbegin\r  getresults;\r  getroi;\r  getscale;\r  getslicespac;\r  getthreshold;\r  gettime;\r  getuserdata;\r  getxyfrompix;\r  getxyscale;\rend;\r"
  "macro 'Name [k]';\rbegin\r  getzscale;\r  gradienthist;\r  gradientvalu;\r  histogram;\r  houghtransfo;\r  ifftofleed;\r  imagecorrela;\r  imagemath;\r  indexedtorgb;\rend;\r"
  "macro 'Name [k]';\rbegin\r  insetroi;\r  invertlut;\r  inverty;\r  keydown;\r  killroi;\r  length;\r  linebuffer;\r  lineto;\r  ln;\rend;\r"
  "macro 'Name [k]';\rbegin\r  makebinary;\r  makeleedinto;\r  makelineroi;\r  makemontage;\r  makemosaic;\r  makemovie;\r  makenewstack;\r  makenewwindo;\r  makestsmap;\rend;\r"
  "macro 'Name [k]';\rbegin\r  makestsstack;\r  markselectio;\r  matchluts;\r  measure;\r  mineralphase;\r  moveroi;\r  moveto;\r  movewindow;\r  ncoordinates;\rend;\r"
  "macro 'Name [k]';\rbegin\r  newtextwindo;\r  nextwindow;\r  nonlinearity;\r  nop;\r  npics;\r  nslices;\r  odd;\r  openfirstfil;\r  opennextfile;\rend;\r"
  "macro 'Name [k]';\rbegin\r  openprevfile;\r  ord;\r  paramdump;\r  paste;\r  pastelive;\r  photomode;\r  picnumber;\r  pidexists;\r  pidnumber;\rend;\r"
  "macro 'Name [k]';\rbegin\r  plot3d;\r  plotazimdist;\r  plotdata;\r  plotradialdi;\r  plotuserdata;\r  plotxyz;\r  pos;\r  print;\r  project;\rend;\r"
  "macro 'Name [k]';\rbegin\r  propagateroi;\r  pruneskeleto;\r  putmessage;\r  putpixel;\r  random;\r  rangle;\r  rarea;\r  rcount;\r  recalcsizedi;\rend;\r"
  "macro 'Name [k]';\rbegin\r  recalibratex;\r  recalibratez;\r  recompensate;\r  redrawplot;\r  requiresorvv;\r  requiresvers;\r  resetcounter;\r  resetgetstr;\r  resetgraymap;\rend;\r"
  "macro 'Name [k]';\rbegin\r  resizewindow;\r  restoreroi;\r  restoreroiar;\r  reverttosave;\r  rgbtoindexed;\r  rlength;\r  rmajor;\r  rmax;\r  rmean;\rend;\r"
  "macro 'Name [k]';\rbegin\r  rmin;\r  rminor;\r  rmode;\r  rotatetohori;\r  rotatingmask;\r  round;\r  rstddev;\r  rx;\r  ry;\rend;\r"
  "macro 'Name [k]';\rbegin\r  save;\r  saveall;\r  saveas;\r  savecaption;\r  savedefdist;\r  savedistcali;\r  saveroiarray;\r  scaleandrota;\r  scaleconvolu;\rend;\r"
  "macro 'Name [k]';\rbegin\r  scalemath;\r  scaleselecti;\r  scion;\r  selectall;\r  selectbigsqu;\r  selectlongli;\r  selecttool;\r  selectwindow;\r  setbinarycou;\rend;\r"
  "macro 'Name [k]';\rbegin\r  setchannel;\r  setcounter;\r  setcursor;\r  setcustom;\r  setdensitysl;\r  setexport;\r  setfindercom;\r  setfont;\r  setfontsize;\rend;\r"
  "macro 'Name [k]';\rbegin\r  setimport;\r  setimportmin;\r  setlinewidth;\r  setnewsize;\r  setoption;\r  setoptions;\r  setorvoption;\r  setpalette;\r  setparticles;\rend;\r"
  "macro 'Name [k]';\rbegin\r  setpicname;\r  setplot3dgeo;\r  setplot3dopt;\r  setplotlabel;\r  setplotscale;\r  setplotsize;\r  setprecision;\r  setprojectio;\r  setsaveas;\rend;\r"
  "macro 'Name [k]';\rbegin\r  setscale;\r  setscaling;\r  setsizedisto;\r  setslicespac;\r  setspmoption;\r  setstsoption;\r  settext;\r  setthreshold;\r  settipradius;\rend;\r"
  "macro 'Name [k]';\rbegin\r  setvideo;\r  setzscale;\r  shadow;\r  showhistogra;\r  showmessage;\r  showpastecon;\r  showresults;\r  sizedistribu;\r  skeletonize;\rend;\r"
  "macro 'Name [k]';\rbegin\r  skeletontoro;\r  slicenumber;\r  smooth;\r  sortpalette;\r  sqr;\r  sqrt;\r  straightencu;\r  strandlength;\r  strandlenopt;\rend;\r"
  "macro 'Name [k]';\rbegin\r  stringtonum;\r  subtractback;\r  surfacearea;\r  surfaceplot;\r  surfacerough;\r  tickcount;\r  tilewindows;\r  tiplocuseffe;\r  trimimage;\rend;\r"
  "macro 'Name [k]';\rbegin\r  trunc;\r  ultimatepoin;\r  undo;\r  undobuffersi;\r  unsharpmask;\r  updatelut;\r  updateresult;\r  updatesoff;\r  updateson;\rend;\r"
  "macro 'Name [k]';\rbegin\r  usercode;\r  wait;\r  waitfortrigg;\r  watershed;\r  xcoordinates;\r  xi;\r  ycoordinates;\r  yi;\rend;\r"
  "macro 'Name [k]';\rvar\r  i: integer;\rbegin\r  \rend;\r"
  "macro 'Name [k]';\rvar\r  i: integer;\rbegin\r  \rend;\r"
}

# A macro's run-time error: the message, the line in the macro (and in the
# file), the macro's or routine's name and the line with the failing token
# marked.
resource 'ALRT' 900 { bounds 0 0 196 460  items 900  stages 0x4444  position alertPositionMainScreen }
resource 'DITL' 900 {
  button 160 374 180 444 "OK"
  static  14  20  46 444 "^0" disabled
  static  54  20  70 444 "Line ^1 of ^2" disabled
  static  78  20 150 444 "^3" disabled
}

