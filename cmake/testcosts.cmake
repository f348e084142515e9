# The CPU seconds (user and system) the costly tests of the sharded test
# programs take in the Debug build with the sanitizers on a quiet machine,
# for dealing them out among a program's shares (orvane_gtest in
# CMakeLists.txt). program:Suite=seconds is a whole suite;
# program:Suite.Test=seconds (every instance of a parameterised test) or
# program:Suite.Test/Instance=seconds is dealt apart from its suite, whose
# own cost is then that of the rest. A suite not listed costs one second.
# Measure again when a suite grows: run it alone under /usr/bin/time -v in
# the environment ctest gives it (ctest -R program_N -V shows it).
set(ORVANE_TEST_COSTS
  cells:Membranecounts.TheSameRodsCountAlikeInEveryFrame=106
  cells:Membranecounts.SixRodsAreFoundOnEveryFrameTallOrWide=65
  cells:Microcomp.EverySizeAndLayoutMeasuresEveryRodAndPlacesEveryCompartment=78
  cells:Microcomp.MoreBacteriaThanTheTableHoldsIsSaidInTheResults=65
  cells:Microcomp=13
  cells:Membranefaint.FaintNoisyMembranesGiveTheirRodsAndNothingOfTheNoise=63
  cells:Membranefaint=51
  cells:Cornea=82
  cells:Lipidbodies=74
  cells:Membranesession=49
  cells:Fibretexture=14
  cells:Bacteriarunframe=6

  microcirculation:Mcaframessized=122
  microcirculation:Mcaframesmirrored=159
  microcirculation:Mcaframesturned=173
  microcirculation:Mcascenes.EveryTubeIsOneVesselAndTheTissueNone/Level1920x1080=85
  microcirculation:Mcascenes.EveryTubeIsOneVesselAndTheTissueNone/SlantOther1600x1200=77
  microcirculation:Mcascenes.EveryTubeIsOneVesselAndTheTissueNone/Tissue1600x1200=66
  microcirculation:Mcascenes.EveryTubeIsOneVesselAndTheTissueNone/Slant1280x960=47
  microcirculation:Mcascenes=72
  microcirculation:Mcawidths.EveryTubeReadsItsWidthInEveryFrame/WholeCanvasA=82
  microcirculation:Mcawidths.EveryTubeReadsItsWidthInEveryFrame/Slant45A=31
  microcirculation:Mcawidths.EveryTubeReadsItsWidthInEveryFrame/Slant135A=28
  microcirculation:Mcawidths.EveryTubeReadsItsWidthInEveryFrame/Slant45B=26
  microcirculation:Mcawidths.EveryTubeReadsItsWidthInEveryFrame/Slant135B=26
  microcirculation:Mcawidths=69
  microcirculation:Mcaframecounts.EveryTubeReadsItsSpeedWhateverTheVideosLength/Kept201=44
  microcirculation:Mcaframecounts.EveryTubeReadsItsSpeedWhateverTheVideosLength/Kept201Slow=43
  microcirculation:Mcaframecounts.EveryTubeReadsItsSpeedWhateverTheVideosLength/Kept151=36
  microcirculation:Mcaframecounts.EveryTubeReadsItsSpeedWhateverTheVideosLength/Kept151Slow=32
  microcirculation:Mcaframecounts=47
  microcirculation:Mcalayouts.TheTubeIsMeasuredAsItWasMade/Large1600x1200=74
  microcirculation:Mcalayouts=62
  microcirculation:Mcavideos=71
  microcirculation:Mcaanalysis=55
  microcirculation:Mcatextured=49
  microcirculation:LymphocyteFlow=19
  microcirculation:Mcaselections=7
  microcirculation:Mcadrivers=4

  morphology:Parasites.EveryGroupingCountsTheSameTurnedMirroredAndFramedLarger=92
  morphology:Parasites.EveryGroupingCountsTheSameOnTheGreyscalePath=53
  morphology:Parasites.ParasitesCountOnEveryFrameSizeWithCameraNoise=51
  morphology:Parasites.EveryShapeOfClumpCountsItsParasitesUpToSix=51
  morphology:Parasites=67
  morphology:Particulate.SpecksAndParticlesReadTheSameSharesTurnedMirroredAndFramedLarger=76
  morphology:Particulate.SharesAndNucleiOfScenesOfEverySizeAndLayout=57
  morphology:Particulate=17
  morphology:CmaSession=57
  morphology:Clumps=36
  morphology:Lowmemory=26
  morphology:MicroneedleViews=8
  morphology:MicrofibrilViews=5

  spm:Strands.NoisyAndRoundedStrandsOfEveryCourseAreMeasured=98
  spm:Strands.StrandsOfEveryWidthNoiseAndDirectionAreMeasuredByTheirDrawnLength=45
  spm:Strands=22
  spm:Levelling=28
  spm:SpmTest=12
  spm:SurfaceArea=11
  spm:DomainsTest=8
  spm:ResearchTest=7
  spm:Paramdump=6
  spm:AnalysesTest=4
  spm:ZRecalibration=3
)
