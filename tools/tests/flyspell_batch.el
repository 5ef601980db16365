;; Runs flyspell over a file with velt as the ispell program and prints each
;; highlighted word as LINE:COLUMN: WORD, the way `velt check' reports it.
(require 'ispell)
(require 'flyspell)
(setq ispell-program-name (getenv "VELT"))
;; The stock "american" entry is ASCII-only in Latin-1; velt speaks UTF-8 and
;; accented letters belong to words, as a user would configure it.
(setq ispell-local-dictionary-alist
      '(("american" "[[:alpha:]]" "[^[:alpha:]]" "['’]" nil ("-B") nil utf-8)))
;; A region this large goes through `velt -l' first, as a whole buffer does:
;; what velt skips (URLs, paths) in context is then never underlined.
(when (getenv "VELT_FLYSPELL_LARGE")
  (setq flyspell-large-region 1))
(let ((name (getenv "VELT_EMACS_DICTIONARY")))
  (setq ispell-dictionary (and name (not (string= name "")) name)))
(setq ispell-personal-dictionary (getenv "VELT_PERSONAL"))
(find-file (getenv "TEXT"))
(flyspell-mode 1)
(flyspell-buffer)
(dolist (ov (sort (overlays-in (point-min) (point-max))
                  (lambda (a b) (< (overlay-start a) (overlay-start b)))))
  (when (overlay-get ov 'flyspell-overlay)
    (save-excursion
      (goto-char (overlay-start ov))
      (princ (format "%d:%d: %s\n" (line-number-at-pos) (1+ (current-column))
                     (buffer-substring-no-properties (overlay-start ov)
                                                     (overlay-end ov)))))))
